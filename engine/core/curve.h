#pragma once

// Keyframe curves: keys with tangents, cubic Hermite between keys, and wrap modes for times
// before the first key and after the last.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    // Slopes (value per second) arriving at and leaving the key. An infinite tangent makes
    // the segment on that side a step: it holds the earlier key's value up to the later key.
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    friend bool operator==(const CurveKey&, const CurveKey&) = default;
};

enum class WrapMode {
    Clamp,    // hold the end key's value
    Loop,     // repeat the keyed span
    PingPong, // play the keyed span forward, then backward, and so on
};

// "clamp", "loop", "pingpong".
const char* toString(WrapMode mode);
// Accepts "clamp", "loop", "pingpong" (also "ping-pong", "ping_pong"), case-sensitive.
std::optional<WrapMode> wrapModeFromString(const std::string& name);

class Curve {
public:
    Curve() = default;
    // Keys are sorted by time (stably; keys that share a time keep their order).
    explicit Curve(std::vector<CurveKey> keys, WrapMode preWrap = WrapMode::Clamp,
                   WrapMode postWrap = WrapMode::Clamp);

    // One key: the value v at every time.
    static Curve constant(float v);
    // A straight line from (t0, v0) to (t1, v1), clamped outside (tangents are the slope).
    // t0 == t1 gives a single key of value v1.
    static Curve linear(float t0, float v0, float t1, float v1);
    // From (t0, v0) to (t1, v1) with flat tangents at both ends (a smooth ease).
    static Curve easeInOut(float t0, float v0, float t1, float v1);

    // The value at any time. No keys: 0. One key: its value. Before the first key the
    // pre-wrap mode applies, after the last the post-wrap mode.
    float evaluate(float time) const;
    float operator()(float time) const { return evaluate(time); }

    const std::vector<CurveKey>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }
    size_t size() const { return keys_.size(); }
    // Inserts in time order (after any keys at the same time); returns the new key's index.
    size_t addKey(const CurveKey& key);
    size_t addKey(float time, float value, float inTangent = 0.0f, float outTangent = 0.0f) {
        return addKey(CurveKey{time, value, inTangent, outTangent});
    }
    void removeKey(size_t index);
    void clear() { keys_.clear(); }

    // Time of the first / last key (0 for an empty curve) and the span between them.
    float startTime() const;
    float endTime() const;
    float duration() const { return endTime() - startTime(); }

    WrapMode preWrap() const { return preWrap_; }
    WrapMode postWrap() const { return postWrap_; }
    void setPreWrap(WrapMode mode) { preWrap_ = mode; }
    void setPostWrap(WrapMode mode) { postWrap_ = mode; }

    // JSON form:
    //   {"keys": [[t, v, in, out], ...] or [{"time": t, "value": v, "in": i, "out": o}, ...],
    //    "preWrap": "clamp" | "loop" | "pingpong", "postWrap": ...}
    // A key array may have 2 numbers (tangents 0), 3 (in = out) or 4. "in"/"out" are optional
    // in the object form (0). A tangent may be the string "step" (infinite: a stepped
    // segment). Wrap modes default to "clamp". A bare number is a constant curve. Times must
    // be finite; keys are sorted by time. On failure returns nullopt and sets error to a
    // message naming the offending member, e.g. "keys[2].time: expected a number, got string".
    static std::optional<Curve> fromJson(const nlohmann::json& json, std::string& error);
    // The object form above (keys as [t, v, in, out] arrays); fromJson reads it back.
    nlohmann::json toJson() const;

    friend bool operator==(const Curve&, const Curve&) = default;

private:
    float evaluateInside(float time) const;

    std::vector<CurveKey> keys_;
    WrapMode preWrap_ = WrapMode::Clamp;
    WrapMode postWrap_ = WrapMode::Clamp;
};

} // namespace engine
