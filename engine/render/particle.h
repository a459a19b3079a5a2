#pragma once

#include "engine/core/math.h"

namespace engine {

// One live particle of a ParticleSystem. Position and velocity are in the system's
// simulation space (world space, or the emitter node's local space).
struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    Vec3 rotation{0.0f}; // Euler degrees
    float size = 1.0f;
    Color color = Color::white;
    float age = 0.0f;      // seconds since emission
    float lifetime = 1.0f; // seconds; the particle is removed once its age reaches this

    float normalizedAge() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

} // namespace engine
