#pragma once

namespace engine {

class World;

// An engine service that owns one slot of the frame (input, physics, animation, navigation,
// drawing). Systems are created on first use through World::system<T>() and called in the
// order they were created; each overrides only the phases it serves.
class WorldSystem {
public:
    explicit WorldSystem(World& world) : world_(world) {}
    virtual ~WorldSystem() = default;
    WorldSystem(const WorldSystem&) = delete;
    WorldSystem& operator=(const WorldSystem&) = delete;

    virtual void sampleInput() {}
    // After every component's fixedUpdate of this step: simulate and dispatch contacts.
    virtual void physicsStep(float fixedDeltaTime) {}
    virtual void animate(float deltaTime) {}
    virtual void navigate(float deltaTime) {}
    virtual void draw() {}
    // End of frame, after destructions.
    virtual void endFrame() {}
    // After a scene's objects were created (the navigation mesh is built here).
    virtual void sceneLoaded() {}

protected:
    World& world() const { return world_; }

private:
    World& world_; // non-owning: the world owns its systems
};

} // namespace engine
