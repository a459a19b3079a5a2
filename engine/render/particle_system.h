#pragma once

// A particle emitter simulated on the game clock, so its state can be read without a window.
//
// The RenderSystem advances every active system once per frame in its animate phase (after
// update, before lateUpdate), by the scaled frame time: live particles age, fall by
// gravity x gravityModifier and move; expired ones are removed; then the emitter adds
// `emissionRate` particles per second (fractions carry over) while it is emitting. A playing
// system emits `burstCount` particles at the start of each cycle of `duration` seconds; a
// looping one starts a new cycle after each, a non-looping one stops emitting after one and
// stops playing when its last particle has died. Random draws come from the world's
// generator, in simulation order, so a seed gives the same particles on every run.
//
// Emission never creates more particles than there is room for below the cap (maxParticles,
// and never more than kParticleLimit), so a huge emissionRate or burstCount costs no more time
// or memory than a full system.
//
// Emission shapes (in the node's local space): a cone opening along +z by `shapeAngle`
// degrees from a disc of `shapeRadius`, or a sphere of `shapeRadius` emitting outwards.

#include "engine/render/particle.h"
#include "engine/scene/component.h"

#include <optional>
#include <vector>

namespace engine {

class ParticleSystem : public Reflect<ParticleSystem, Component> {
public:
    static constexpr const char* kTypeName = "ParticleSystem";
    static void describe(TypeBuilder<ParticleSystem>& t);

    // Live particles one system keeps at most, whatever maxParticles says.
    static constexpr int kParticleLimit = 100000;

    enum class Space { Local, World };
    enum class Shape { Cone, Sphere };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    // Overrides for one emit call; unset values come from the start settings and the shape.
    struct EmitParams {
        std::optional<Vec3> position; // simulation space
        std::optional<Vec3> velocity; // simulation space
        std::optional<Vec3> rotation; // Euler degrees
        std::optional<float> size;
        std::optional<float> lifetime;
        std::optional<Color> color;
    };

    // ---- settings (content fields) -----------------------------------------------------
    float duration = 5.0f; // seconds per cycle
    bool looping = true;
    bool playOnAwake = true; // starts playing each time the system becomes active and enabled
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::white;
    float gravityModifier = 0.0f;
    Space simulationSpace = Space::Local;
    float emissionRate = 10.0f; // particles per second while emitting
    int burstCount = 0;         // particles at the start of each cycle
    int maxParticles = 1000;    // emission beyond this many live particles is dropped
    Shape shape = Shape::Cone;
    float shapeAngle = 25.0f;
    float shapeRadius = 1.0f;

    // ---- control -----------------------------------------------------------------------
    // Starts a new cycle at time 0 when not playing; a playing system carries on.
    void play();
    void stop(StopBehavior behavior = StopBehavior::StopEmitting);
    // Emits now, whether or not the system plays.
    void emit(int count);
    void emit(const EmitParams& params, int count = 1);
    // Removes every live particle; playing and emission are unchanged.
    void clear();

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    // Seconds into the current cycle.
    float playbackTime() const { return cycleTime_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    Vec3 worldPosition(const Particle& particle) const;

    // Advances by `deltaTime` seconds. Called by the RenderSystem.
    void simulate(float deltaTime);

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    // Free places below the cap; every emission takes at most this many.
    int room() const;
    int takeEmissionDue(float particles);
    void emitFromShape(int count);
    void spawn(const EmitParams& params);
    void beginCycle();
    void releaseWhenFinished();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    float emissionCarry_ = 0.0f;
};

} // namespace engine
