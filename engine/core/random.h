#pragma once

// The seeded random generator: one per world, injectable in tests.
//
// The generator is xoshiro128** (Blackman & Vigna), seeded through splitmix64, and every
// draw below is written with integer operations and exact or correctly rounded float
// arithmetic only (no std::*_distribution, no libm transcendental functions), so that a seed
// gives the same sequence on every platform and standard library. The order of draws matters:
// each call consumes one or more 32-bit outputs in a fixed order. Calls that sample by
// rejection (int ranges, points in circles and spheres) consume a data-dependent but
// deterministic number of outputs.

#include "engine/core/math.h"

#include <array>
#include <cstdint>

namespace engine {

class Random {
public:
    using State = std::array<uint32_t, 4>;

    explicit Random(uint32_t seed) { reseed(seed); }

    // Restarts the sequence of `seed`.
    void reseed(uint32_t seed);
    uint32_t seed() const { return seed_; }

    // The full generator state, to save and restore a sequence mid-way.
    State state() const { return state_; }
    void setState(const State& state);

    // The next raw 32-bit output.
    uint32_t nextU32();

    // Uniform in [0, 1], both ends included (24-bit resolution: k / (2^24 - 1)).
    float value();
    // Uniform between a and b, both ends included (a > b is allowed; the result lies between
    // them). The result never leaves [min(a, b), max(a, b)].
    float range(float a, float b);
    // Uniform integer in [a, b): never b. Returns a when b <= a. Unbiased.
    int range(int a, int b);
    // Uniform integer in [0, n): never n. Returns 0 when n <= 0.
    int index(int n);
    // True with the given probability: chance(0) never, chance(1) always.
    bool chance(float probability);

    // A uniform point inside (or on) the unit circle / sphere.
    Vec2 insideUnitCircle();
    Vec3 insideUnitSphere();
    // A uniform unit-length direction.
    Vec3 onUnitSphere();
    // A uniform random rotation.
    Quat rotation();

private:
    // Uniform in [-1, 1], both ends included.
    float signedValue();
    // Uniform integer in [0, bound) for bound >= 1 (Lemire's multiply-and-reject).
    uint32_t below(uint32_t bound);

    uint32_t seed_ = 0;
    State state_{};
};

} // namespace engine
