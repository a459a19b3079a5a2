#pragma once

// Sits on an actor's blood effect. When the actor is hit with effects on, the actor turns the
// splatter toward the hit and calls Splat(): a few randomised rays leave from above and behind
// the splatter, away from the hit, and each surface they meet (never a character) gets one
// blood particle of the effect's particle system.

#include "engine/core/math.h"
#include "engine/render/particle_system.h"
#include "engine/scene/component.h"

namespace kx {

class KxBloodSplatter : public engine::Reflect<KxBloodSplatter, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxBloodSplatter";
    static void describe(engine::TypeBuilder<KxBloodSplatter>& t);

    // Layers the rays see: 0 and 8.
    static constexpr uint32_t kSplatLayers = 257;
    static constexpr float kRayLength = 10.0f; // metres

    engine::ObjectRef rayDir;            // origin of the rays, created at set-up
    engine::ObjectRef rayTarget;         // aim point before randomising, created at set-up
    float directionRandom = 5.0f;        // metres of spread of the aim point
    engine::Vec3 finalOrientation{0.0f}; // direction of the current ray, length 10
    int splatNumber = 5;                 // rays (and at most particles) per splat
    engine::Ref<engine::ParticleSystem> particles;

    void Splat();
    void RandomRotation();

    void onStart() override;

private:
    void setUp();
    void leaveParticle(const engine::Vec3& point, const engine::Vec3& normal);

    bool setUp_ = false;
};

} // namespace kx
