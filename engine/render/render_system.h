#pragma once

// The drawing side of a world: the Screen, and the lists of what is to be drawn this frame,
// which a window backend reads in its draw phase. Headless worlds use the same lists.
//
// In its animate phase (after update, before lateUpdate) it advances the particle systems and
// samples the trails of active objects, by the scaled frame time, in creation order.
//
// Every list holds live, active, enabled, non-template components in creation order (cameras
// sorted by depth, ties in creation order). Pointers are valid for the current frame only.

#include "engine/render/screen.h"
#include "engine/scene/world_system.h"

#include <vector>

namespace engine {

class Camera;
class Light;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class Renderer;
class TrailRenderer;

class RenderSystem : public WorldSystem {
public:
    explicit RenderSystem(World& world) : WorldSystem(world) {}

    const Screen& screen() const { return screen_; }
    void setScreen(const Screen& screen) { screen_ = screen; }

    std::vector<Camera*> cameras() const;
    std::vector<Light*> lights() const;
    std::vector<MeshRenderer*> meshRenderers() const;
    std::vector<LineRenderer*> lineRenderers() const;
    std::vector<TrailRenderer*> trailRenderers() const;
    std::vector<ParticleSystem*> particleSystems() const;
    // Mesh renderers whose object's layer is in the camera's culling mask.
    std::vector<MeshRenderer*> meshRenderersSeenBy(const Camera& camera) const;

    void animate(float deltaTime) override;

private:
    template <class T> std::vector<T*> visible() const;

    Screen screen_;
};

} // namespace engine
