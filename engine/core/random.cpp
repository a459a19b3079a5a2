/*
 * Every draw here comes down to nextU32, which steps the four-word state once per call. Float
 * draws keep the top 24 bits of an output, integer draws go through below, and the geometric draws
 * build on signedValue and retry until the point is acceptable. All of them share state_, so
 * adding, removing or reordering a draw shifts every later result of the same seed.
 */
#include "engine/core/random.h"

#include <algorithm>

namespace engine {

namespace {

// k must be 1 to 31, because a shift by 32 is undefined for a 32-bit value.
uint32_t rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

// Advances x in place, so consecutive calls on the same variable give different words.
uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint32_t k24 = (1u << 24) - 1u;

} // namespace

void Random::reseed(uint32_t seed) {
    seed_ = seed;
    uint64_t sm = seed;
    const uint64_t a = splitmix64(sm);
    const uint64_t b = splitmix64(sm);
    state_ = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
              static_cast<uint32_t>(b >> 32)};
    // The all-zero state maps to itself and would output 0 forever, so one bit is forced on;
    // setState does the same for restored states.
    if (state_[0] == 0 && state_[1] == 0 && state_[2] == 0 && state_[3] == 0) state_[0] = 1;
}

void Random::setState(const State& state) {
    state_ = state;
    if (state_[0] == 0 && state_[1] == 0 && state_[2] == 0 && state_[3] == 0) state_[0] = 1;
}

uint32_t Random::nextU32() {
    const uint32_t result = rotl(state_[1] * 5u, 7) * 9u;
    // Taken before state_[1] is overwritten below; the order of the xors is part of the sequence.
    const uint32_t t = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 11);
    return result;
}

float Random::value() {
    // k / (2^24 - 1) with k in [0, 2^24 - 1]: exactly 0 and exactly 1 are both reachable.
    const uint32_t k = nextU32() >> 8;
    return static_cast<float>(k) / static_cast<float>(k24);
}

float Random::signedValue() {
    const uint32_t k = nextU32() >> 8;
    if (k == k24) return 1.0f;
    return 2.0f * (static_cast<float>(k) / static_cast<float>(k24)) - 1.0f;
}

float Random::range(float a, float b) {
    const uint32_t k = nextU32() >> 8;
    // The ends are returned directly because the formula can miss them: from 1e8 to 1, b - a
    // rounds to -1e8 and the sum would be 0, not 1.
    if (k == 0) return a;
    if (k == k24) return b;
    const float t = static_cast<float>(k) / static_cast<float>(k24);
    const float r = a + (b - a) * t;
    return std::clamp(r, std::min(a, b), std::max(a, b));
}

uint32_t Random::below(uint32_t bound) {
    uint64_t m = static_cast<uint64_t>(nextU32()) * bound;
    uint32_t low = static_cast<uint32_t>(m);
    // The threshold, 2^32 mod bound, is less than bound, so the costly modulo can be skipped when
    // low is not below bound. For bound 3 the threshold is 1: the raw output 0 is redrawn, leaving
    // 2^32 - 1 outputs, which split evenly into three.
    if (low < bound) {
        const uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = static_cast<uint64_t>(nextU32()) * bound;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    // Widened to 64 bits because b - a can exceed int, up to 4294967295 for the full int range.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    return static_cast<int>(static_cast<int64_t>(a) + below(span));
}

int Random::index(int n) {
    if (n <= 0) return 0;
    return static_cast<int>(below(static_cast<uint32_t>(n)));
}

bool Random::chance(float probability) {
    // k / 2^24 in [0, 1): 0 never passes, 1 always does.
    const uint32_t k = nextU32() >> 8;
    return static_cast<float>(k) * (1.0f / 16777216.0f) < probability;
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        // Separate statements fix the draw order, which function arguments would leave
        // unspecified.
        const float x = signedValue();
        const float y = signedValue();
        if (x * x + y * y <= 1.0f) return Vec2(x, y);
    }
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        const float x = signedValue();
        const float y = signedValue();
        const float z = signedValue();
        if (x * x + y * y + z * z <= 1.0f) return Vec3(x, y, z);
    }
}

Vec3 Random::onUnitSphere() {
    for (;;) {
        const float x = signedValue();
        const float y = signedValue();
        const float z = signedValue();
        const float sqr = x * x + y * y + z * z;
        // Points outside the ball are rejected so cube corners are not favoured, and tiny lengths
        // so the division stays accurate.
        if (sqr <= 1.0f && sqr > 1e-4f) return Vec3(x, y, z) / std::sqrt(sqr);
    }
}

Quat Random::rotation() {
    for (;;) {
        const float w = signedValue();
        const float x = signedValue();
        const float y = signedValue();
        const float z = signedValue();
        const float sqr = w * w + x * x + y * y + z * z;
        if (sqr <= 1.0f && sqr > 1e-4f) {
            const float inv = 1.0f / std::sqrt(sqr);
            return Quat(w * inv, x * inv, y * inv, z * inv);
        }
    }
}

} // namespace engine
