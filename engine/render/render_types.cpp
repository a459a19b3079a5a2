/*
 * Registers the concrete asset and component types of the render module with the reflection system
 * in one call. Renderer, the common base of the mesh, line and trail renderers, is not registered
 * itself.
 */
#include "engine/render/render_types.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/reflection.h"

namespace engine {

void registerRenderTypes() {
    registerType<Material>();
    registerType<MeshRenderer>();
    registerType<Camera>();
    registerType<Light>();
    registerType<ParticleSystem>();
    registerType<LineRenderer>();
    registerType<TrailRenderer>();
}

} // namespace engine
