/*
 * Evaluates keyframed curves by cubic Hermite interpolation and converts them to and from JSON.
 * The constructor and addKey keep the keys sorted by time, which the binary searches rely on.
 * evaluate folds a time outside the keys back into their range according to the wrap mode, then
 * evaluateInside blends the two keys around it. An infinite tangent marks a stepped segment and is
 * spelled "step" in JSON. The JSON readers stop at the first problem and pass its location and
 * reason up to fromJson.
 */
#include "engine/core/curve.h"

#include "engine/core/math.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

const char* toString(WrapMode mode) {
    switch (mode) {
    case WrapMode::Clamp:
        return "clamp";
    case WrapMode::Loop:
        return "loop";
    case WrapMode::PingPong:
        return "pingpong";
    }
    return "clamp";
}

// Matching is case-sensitive. The hyphen and underscore spellings are accepted on input only;
// toString writes "pingpong" for all three.
std::optional<WrapMode> wrapModeFromString(const std::string& name) {
    if (name == "clamp") return WrapMode::Clamp;
    if (name == "loop") return WrapMode::Loop;
    if (name == "pingpong" || name == "ping-pong" || name == "ping_pong") return WrapMode::PingPong;
    return std::nullopt;
}

namespace {
bool byTime(const CurveKey& a, const CurveKey& b) {
    return a.time < b.time;
}
} // namespace

Curve::Curve(std::vector<CurveKey> keys, WrapMode preWrap, WrapMode postWrap)
    : keys_(std::move(keys)), preWrap_(preWrap), postWrap_(postWrap) {
    // Stable, so keys sharing a time keep their given order. With (1, 0) then (1, 5), the curve
    // jumps to 5 at time 1.
    std::stable_sort(keys_.begin(), keys_.end(), byTime);
}

Curve Curve::constant(float v) {
    return Curve({CurveKey{0.0f, v, 0.0f, 0.0f}});
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
    // Equal times would make the slope below divide by zero, so a single key holds the end value.
    if (t0 == t1) return Curve({CurveKey{t0, v1, 0.0f, 0.0f}});
    // Giving both facing tangents the chord's slope reduces the cubic to a straight line: (0, 0)
    // to (2, 10) gives 5.
    const float slope = (v1 - v0) / (t1 - t0);
    return Curve({CurveKey{t0, v0, 0.0f, slope}, CurveKey{t1, v1, slope, 0.0f}});
}

Curve Curve::easeInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return Curve({CurveKey{t0, v1, 0.0f, 0.0f}});
    // Flat tangents at both ends give a slow start and finish: from 0 to 1, a quarter of the time
    // yields about 0.156 and half yields 0.5.
    return Curve({CurveKey{t0, v0, 0.0f, 0.0f}, CurveKey{t1, v1, 0.0f, 0.0f}});
}

// A key whose time is already present goes after its equals: adding time 1 to keys at 0, 1, 1, 2
// returns 3. Later insertions or removals can shift the returned index.
size_t Curve::addKey(const CurveKey& key) {
    auto it = std::upper_bound(keys_.begin(), keys_.end(), key, byTime);
    const size_t index = static_cast<size_t>(it - keys_.begin());
    keys_.insert(it, key);
    return index;
}

// An index past the end is ignored.
void Curve::removeKey(size_t index) {
    if (index < keys_.size()) keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
}

float Curve::startTime() const {
    return keys_.empty() ? 0.0f : keys_.front().time;
}
float Curve::endTime() const {
    return keys_.empty() ? 0.0f : keys_.back().time;
}

float Curve::evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1) return keys_.front().value;
    const float start = keys_.front().time;
    const float end = keys_.back().time;
    const float span = end - start;
    // A NaN time fails both comparisons, passes on to evaluateInside and comes out as the last
    // key's value.
    if (time < start || time > end) {
        const bool before = time < start;
        const WrapMode mode = before ? preWrap_ : postWrap_;
        const float held = before ? keys_.front().value : keys_.back().value;
        // When all keys share one time there is no period to repeat, so the nearest end's value is
        // held, as with Clamp.
        if (mode == WrapMode::Clamp || !(span > 0.0f)) return held;
        // With keys from 1 to 3, time 4.5 is 3.5 past the start: looping folds that to 1.5, giving
        // time 2.5, and ping-pong to 0.5, giving time 1.5.
        const float local =
            mode == WrapMode::Loop ? repeat(time - start, span) : pingPong(time - start, span);
        // An infinite time cannot be folded into the range.
        if (!std::isfinite(local)) return held;
        time = start + local;
    }
    return evaluateInside(time);
}

float Curve::evaluateInside(float time) const {
    // The first key later than time; the segment is [k - 1, k].
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const CurveKey& key) { return t < key.time; });
    if (it == keys_.begin()) return keys_.front().value;
    // Reached when time equals the last key's time, since the search looks for a strictly later
    // key.
    if (it == keys_.end()) return keys_.back().value;
    const CurveKey& k0 = *(it - 1);
    const CurveKey& k1 = *it;
    // An infinite tangent on either side of the segment makes it a step: the earlier value holds
    // until time reaches the later key.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    // Always positive, even with duplicate times, because the search guarantees k0.time <= time <
    // k1.time.
    const float dt = k1.time - k0.time;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the dt factor. For (0,
    // 0) to (2, 10) with both slopes 5, time 1 gives 0 + 1.25 + 5 - 1.25 = 5.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

// ---------------------------------------------------------------------------------------
// JSON

namespace {

const char* typeName(const nlohmann::json& j) {
    switch (j.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return "boolean";
    case nlohmann::json::value_t::string:
        return "string";
    case nlohmann::json::value_t::array:
        return "list";
    case nlohmann::json::value_t::object:
        return "object";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return "number";
    default:
        return "unknown value";
    }
}

bool readNumber(const nlohmann::json& j, float& out, const std::string& where, std::string& error) {
    if (!j.is_number()) {
        error = where + ": expected a number, got " + typeName(j);
        return false;
    }
    const double d = j.get<double>();
    // Checked as a double before narrowing, since 1e39, for instance, is a valid double but does
    // not fit a float.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        error = where + ": number out of range";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool readTangent(const nlohmann::json& j, float& out, const std::string& where, std::string& error) {
    if (j.is_string() && j.get<std::string>() == "step") {
        // readNumber rejects infinities, so "step" is the one way JSON input can produce an
        // infinite tangent.
        out = std::numeric_limits<float>::infinity();
        return true;
    }
    // readNumber would also refuse this, but its message would not mention "step" as a choice.
    if (!j.is_number()) {
        error = where + ": expected a number or \"step\", got " + typeName(j);
        return false;
    }
    return readNumber(j, out, where, error);
}

bool readWrap(const nlohmann::json& object, const char* name, WrapMode& out, std::string& error) {
    auto it = object.find(name);
    // An absent member is not an error; out keeps the default the caller put there.
    if (it == object.end()) return true;
    if (!it->is_string()) {
        error = std::string(name) + ": expected \"clamp\", \"loop\" or \"pingpong\", got " + typeName(*it);
        return false;
    }
    auto mode = wrapModeFromString(it->get<std::string>());
    if (!mode) {
        error = std::string(name) + ": unknown wrap mode \"" + it->get<std::string>() +
                "\" (expected clamp, loop or pingpong)";
        return false;
    }
    out = *mode;
    return true;
}

bool readKey(const nlohmann::json& j, CurveKey& key, const std::string& where, std::string& error) {
    if (j.is_array()) {
        if (j.size() < 2 || j.size() > 4) {
            error = where +
                    ": expected [time, value], [time, value, tangent] or [time, value, in, out], got " +
                    std::to_string(j.size()) + " items";
            return false;
        }
        if (!readNumber(j[0], key.time, where + "[0]", error)) return false;
        if (!readNumber(j[1], key.value, where + "[1]", error)) return false;
        if (j.size() == 3) {
            if (!readTangent(j[2], key.inTangent, where + "[2]", error)) return false;
            // A lone tangent serves both sides, so the curve passes through the key without a
            // kink.
            key.outTangent = key.inTangent;
        } else if (j.size() == 4) {
            if (!readTangent(j[2], key.inTangent, where + "[2]", error)) return false;
            if (!readTangent(j[3], key.outTangent, where + "[3]", error)) return false;
        }
        return true;
    }
    if (j.is_object()) {
        // Unknown names are looked for before missing ones, so a misspelt "tiem" is reported
        // itself rather than as a missing "time".
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& name = it.key();
            if (name != "time" && name != "value" && name != "in" && name != "out") {
                error = where + "." + name + ": unknown member (expected time, value, in, out)";
                return false;
            }
        }
        // This must precede the reads below: indexing a const JSON object with an absent key is
        // undefined behaviour.
        for (const char* required : {"time", "value"}) {
            if (!j.contains(required)) {
                error = where + "." + required + ": missing";
                return false;
            }
        }
        if (!readNumber(j["time"], key.time, where + ".time", error)) return false;
        if (!readNumber(j["value"], key.value, where + ".value", error)) return false;
        if (j.contains("in") && !readTangent(j["in"], key.inTangent, where + ".in", error)) return false;
        if (j.contains("out") && !readTangent(j["out"], key.outTangent, where + ".out", error)) return false;
        return true;
    }
    error = where + ": expected a list or an object, got " + typeName(j);
    return false;
}

nlohmann::json tangentJson(float tangent) {
    // JSON has no infinity. Either sign becomes "step" and reads back as positive infinity, which
    // evaluates the same.
    if (std::isinf(tangent)) return "step";
    return tangent;
}

} // namespace

// A bare number is shorthand for a constant curve. An object without "keys" is accepted too and
// gives an empty curve, which evaluates to 0.
std::optional<Curve> Curve::fromJson(const nlohmann::json& json, std::string& error) {
    if (json.is_number()) {
        float v = 0.0f;
        if (!readNumber(json, v, "curve", error)) return std::nullopt;
        return Curve::constant(v);
    }
    if (!json.is_object()) {
        error = std::string("expected a curve object or a number, got ") + typeName(json);
        return std::nullopt;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& name = it.key();
        if (name != "keys" && name != "preWrap" && name != "postWrap") {
            error = name + ": unknown member (expected keys, preWrap, postWrap)";
            return std::nullopt;
        }
    }
    std::vector<CurveKey> keys;
    if (auto it = json.find("keys"); it != json.end()) {
        if (!it->is_array()) {
            error = std::string("keys: expected a list, got ") + typeName(*it);
            return std::nullopt;
        }
        keys.resize(it->size());
        for (size_t i = 0; i < it->size(); ++i) {
            // Indices in errors follow the order in the JSON, as sorting waits for the
            // constructor.
            if (!readKey((*it)[i], keys[i], "keys[" + std::to_string(i) + "]", error)) return std::nullopt;
        }
    }
    WrapMode pre = WrapMode::Clamp, post = WrapMode::Clamp;
    if (!readWrap(json, "preWrap", pre, error)) return std::nullopt;
    if (!readWrap(json, "postWrap", post, error)) return std::nullopt;
    return Curve(std::move(keys), pre, post);
}

// Each key is written in the four-item form, whichever form it was read from, so fromJson restores
// both tangents explicitly.
nlohmann::json Curve::toJson() const {
    nlohmann::json keys = nlohmann::json::array();
    for (const CurveKey& k : keys_)
        keys.push_back({k.time, k.value, tangentJson(k.inTangent), tangentJson(k.outTangent)});
    return {{"keys", std::move(keys)}, {"preWrap", toString(preWrap_)}, {"postWrap", toString(postWrap_)}};
}

} // namespace engine
