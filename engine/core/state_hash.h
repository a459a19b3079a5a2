#pragma once

// A 64-bit FNV-1a digest of a run's state, fed value by value in a fixed order. Floats go in by
// their bit patterns, so two runs agree only when every value is bit-identical (0.0 and -0.0
// differ, as they may behave differently later).

#include "engine/core/math.h"

#include <bit>
#include <cstdint>
#include <string_view>

namespace engine {

class StateHash {
public:
    void add(uint64_t value) {
        for (int byte = 0; byte < 8; ++byte)
            mix(static_cast<uint8_t>(value >> (8 * byte)));
    }
    void add(int value) { add(static_cast<uint64_t>(static_cast<int64_t>(value))); }
    void add(bool value) { mix(value ? 1 : 0); }
    void add(float value) { add(static_cast<uint64_t>(std::bit_cast<uint32_t>(value))); }
    void add(double value) { add(std::bit_cast<uint64_t>(value)); }
    void add(const Vec3& v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(const Quat& q) {
        add(q.w);
        add(q.x);
        add(q.y);
        add(q.z);
    }
    // The length goes in first, so that "ab" + "c" and "a" + "bc" differ.
    void add(std::string_view text) {
        add(static_cast<uint64_t>(text.size()));
        for (char c : text)
            mix(static_cast<uint8_t>(c));
    }

    uint64_t value() const { return hash_; }

private:
    void mix(uint8_t byte) {
        hash_ ^= byte;
        hash_ *= 0x100000001b3ull;
    }
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

} // namespace engine
