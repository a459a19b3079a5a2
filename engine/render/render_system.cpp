/*
 * Builds the per-frame draw lists and advances time-driven effects. Each list is collected afresh
 * from the world's components on every call and filtered by one shared rule, so nothing is cached
 * between calls. Drawing and animation use the same lists, which means a disabled particle system
 * or trail is also frozen, not just hidden.
 */
#include "engine/render/render_system.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine {

template <class T> std::vector<T*> RenderSystem::visible() const {
    std::vector<T*> out = world().findComponents<T>();
    std::erase_if(out, [](const T* c) { return !c->isActiveAndEnabled() || c->object().isTemplate(); });
    return out;
}

std::vector<Camera*> RenderSystem::cameras() const {
    std::vector<Camera*> out = visible<Camera>();
    // The sort must be stable: cameras with depths 1, 0, 0 come out as 0, 0, 1 with the two equal
    // ones still in creation order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

std::vector<Light*> RenderSystem::lights() const {
    return visible<Light>();
}

std::vector<MeshRenderer*> RenderSystem::meshRenderers() const {
    return visible<MeshRenderer>();
}

std::vector<LineRenderer*> RenderSystem::lineRenderers() const {
    return visible<LineRenderer>();
}

std::vector<TrailRenderer*> RenderSystem::trailRenderers() const {
    return visible<TrailRenderer>();
}

std::vector<ParticleSystem*> RenderSystem::particleSystems() const {
    return visible<ParticleSystem>();
}

std::vector<MeshRenderer*> RenderSystem::meshRenderersSeenBy(const Camera& camera) const {
    std::vector<MeshRenderer*> out = meshRenderers();
    std::erase_if(out, [&](const MeshRenderer* r) { return !camera.seesLayer(r->object().layer()); });
    return out;
}

void RenderSystem::animate(float deltaTime) {
    for (ParticleSystem* system : particleSystems())
        system->simulate(deltaTime);
    // Read once, so points recorded in this pass share one timestamp; trails age by this clock and
    // not by deltaTime.
    double now = world().time().time;
    for (TrailRenderer* trail : trailRenderers())
        trail->sample(now);
}

} // namespace engine
