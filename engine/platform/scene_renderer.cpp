/*
 * Each frame runs from draw through drawCamera to one function per kind of content, all working on
 * the current GL state. Lights are gathered once per frame and shared by the cameras, while
 * viewProjection_ is rewritten for each camera before its passes read it. Meshes go first because
 * the opaque ones fill the depth buffer that the blended passes test against. Ribbons, texts and
 * particles each collect quads in the shared batch, then select the colour program with their own
 * texture and flush, so a pass must flush before the next one adds quads.
 */
#include "engine/platform/scene_renderer.h"

#include "engine/content/scene_manager.h"
#include "engine/platform/builtin_shaders.h"
#include "engine/platform/material_look.h"
#include "engine/platform/ribbon_builder.h"
#include "engine/platform/text_painter.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/world_text.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

PrimitiveShape shapeOf(MeshRenderer::Mesh mesh) {
    switch (mesh) {
    case MeshRenderer::Mesh::Box:
        return PrimitiveShape::Box;
    case MeshRenderer::Mesh::Sphere:
        return PrimitiveShape::Sphere;
    case MeshRenderer::Mesh::Capsule:
        return PrimitiveShape::Capsule;
    case MeshRenderer::Mesh::Cylinder:
        return PrimitiveShape::Cylinder;
    case MeshRenderer::Mesh::Plane:
        return PrimitiveShape::Plane;
    case MeshRenderer::Mesh::Quad:
        return PrimitiveShape::Quad;
    }
    // Reached when the value matches no enumerator, for example after a cast from a bad integer.
    // With no default label above, compilers can warn when a new mesh kind lacks a case.
    return PrimitiveShape::Box;
}

// Alpha is dropped: the callers use this for light colours, which they scale by intensity instead.
Vec3 rgb(const Color& color) {
    return {color.r, color.g, color.b};
}

// The tint a line or trail material lays over its own colours.
Vec4 ribbonTint(const Material& material) {
    return MaterialLook::of(material).baseColor;
}

// Ties depth writes to blending: a blended surface must not hide what is drawn behind it later.
// The mask also governs glClear, so depth writes have to be on again before the depth buffer is
// cleared.
void setBlending(bool on) {
    if (on) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glDepthMask(on ? GL_FALSE : GL_TRUE);
}

} // namespace

// The returned lists hold borrowed pointers, so the result is meant to live no longer than the
// draw call that asked for it. The default ambient stays in place when the setting is absent or
// malformed.
SceneRenderer::Lighting SceneRenderer::gatherLighting(World& world, const RenderSystem& renderSystem) {
    Lighting lighting;
    // Scenes may set "ambientColor": [r, g, b] in their settings.
    const nlohmann::json& settings = world.scenes().activeSceneSettings();
    // The order of the tests matters: operator[] on a const json object requires the key to exist,
    // so contains must come first. Array elements after the third are ignored.
    if (settings.is_object() && settings.contains("ambientColor")) {
        const nlohmann::json& ambient = settings["ambientColor"];
        if (ambient.is_array() && ambient.size() >= 3 && ambient[0].is_number() && ambient[1].is_number() &&
            ambient[2].is_number())
            lighting.ambient = {ambient[0].get<float>(), ambient[1].get<float>(), ambient[2].get<float>()};
    }
    for (const Light* light : renderSystem.lights()) {
        // Anything that is not directional counts as local; applyLights tells spots from points
        // later.
        if (light->kind == Light::Kind::Directional)
            lighting.directional.push_back(light);
        else
            lighting.local.push_back(light);
    }
    return lighting;
}

void SceneRenderer::draw(World& world, const Screen& screen) {
    // glClear obeys both the scissor box and the depth mask, so both are reset here; otherwise
    // leftover state could confine the clear to a part of the surface or leave old depth values.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, screen.width, screen.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const RenderSystem* renderSystem = world.findSystem<RenderSystem>();
    if (!renderSystem) return;
    const Lighting lighting = gatherLighting(world, *renderSystem);
    for (const Camera* camera : renderSystem->cameras())
        drawCamera(world, *renderSystem, *camera, screen, lighting);
    glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::drawCamera(World& world, const RenderSystem& renderSystem, const Camera& camera,
                               const Screen& screen, const Lighting& lighting) {
    const PixelRect rect = camera.pixelRect(screen);
    const GLint x = static_cast<GLint>(std::lround(rect.x)), y = static_cast<GLint>(std::lround(rect.y));
    // Rounds the two edges and subtracts, rather than rounding the width, so that neighbouring
    // viewports share an edge. With rectangles 0 to 100.5 and 100.5 to 201, the first covers 0 to
    // 101 and the second starts at 101 with width 100: no gap and no overlap.
    const GLsizei width = static_cast<GLsizei>(std::lround(rect.x + rect.width)) - x;
    const GLsizei height = static_cast<GLsizei>(std::lround(rect.y + rect.height)) - y;
    if (width <= 0 || height <= 0) return;
    glViewport(x, y, width, height);
    glScissor(x, y, width, height);
    // The viewport does not limit glClear; the scissor box keeps this camera's clear inside its
    // own rectangle.
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // With any other clear setting both buffers are kept, so the camera draws over, and is
    // depth-tested against, what earlier cameras left there.
    if (camera.clear == Camera::Clear::Color) {
        glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, camera.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clear == Camera::Clear::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // Must be set before the passes below, which all read it. The view matrix applies first, then
    // the projection.
    viewProjection_ = camera.projectionMatrix() * camera.viewMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    drawMeshes(renderSystem.meshRenderersSeenBy(camera), camera, lighting);

    // Blended passes: both faces, no depth writes.
    glDisable(GL_CULL_FACE);
    setBlending(true);
    // These passes test depth but do not write it. Opaque meshes therefore still hide them, but
    // among themselves the later pass paints over the earlier one even where it lies farther away.
    drawRibbons(renderSystem, camera);
    drawWorldTexts(world, camera);
    drawParticles(renderSystem, camera);
    setBlending(false);
}

// Sets the values that hold for the whole camera once; drawMesh then adds those of each mesh.
// Opaque meshes are drawn at once in list order, since the depth test sorts them out, while
// transparent ones wait until the opaque depth is complete.
void SceneRenderer::drawMeshes(const std::vector<MeshRenderer*>& meshes, const Camera& camera,
                               const Lighting& lighting) {
    ShaderProgram& program = resources_.litProgram();
    program.use();
    program.set("uViewProjection", viewProjection_);
    program.set("uAmbient", lighting.ambient);

    std::vector<const MeshRenderer*> transparent;
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    setBlending(false);
    for (const MeshRenderer* mesh : meshes) {
        if (MaterialLook::of(mesh->drawnMaterial()).baseColor.w < 1.0f)
            transparent.push_back(mesh);
        else
            drawMesh(*mesh, lighting);
    }
    const Vec3 eye = camera.node().position();
    // Measured to the node's position, not to the nearest surface, so a large mesh is ordered by
    // its origin.
    const auto distance = [&](const MeshRenderer* mesh) {
        return glm::length(mesh->node().position() - eye);
    };
    // Blending needs the farthest first. The stable sort keeps list order for equal distances, so
    // such meshes don't swap places from frame to frame while the list order holds.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [&](const MeshRenderer* a, const MeshRenderer* b) { return distance(a) > distance(b); });
    setBlending(true);
    for (const MeshRenderer* mesh : transparent)
        drawMesh(*mesh, lighting);
    setBlending(false);
}

// Relies on drawMeshes having made the lit program current and set the camera and ambient values.
// Everything that differs between meshes, including the front-face winding, is set on each call
// because it would otherwise carry over from the mesh before.
void SceneRenderer::drawMesh(const MeshRenderer& mesh, const Lighting& lighting) {
    ShaderProgram& program = resources_.litProgram();
    const glm::mat4 model = mesh.node().worldMatrix();
    program.set("uModel", model);
    // The inverse transpose keeps normals perpendicular under uneven scale. With scale (2, 1, 1),
    // the normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the stretched tangent (2,
    // -1, 0); the plain model matrix would give (2, 1, 0), which is not.
    program.set("uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(model))));
    const MaterialLook look = MaterialLook::of(mesh.drawnMaterial());
    program.set("uBaseColor", look.baseColor);
    program.set("uEmission", look.emission);
    program.set("uDamageFlash", look.damageFlash);
    program.set("uFrozen", look.frozen);
    program.set("uBurning", look.burning);
    program.set("uLit", look.lit ? 1 : 0);
    applyLights(mesh, lighting);
    // A mirroring scale turns the triangles' winding over.
    glFrontFace(glm::determinant(glm::mat3(model)) < 0.0f ? GL_CW : GL_CCW);
    resources_.mesh(shapeOf(mesh.mesh)).draw();
}

// The brightest directional light and the kMaxPointLights local lights that reach the mesh most
// strongly, among those whose culling mask holds the mesh's layer.
void SceneRenderer::applyLights(const MeshRenderer& mesh, const Lighting& lighting) {
    ShaderProgram& program = resources_.litProgram();
    const int layer = mesh.object().layer();
    const Light* sun = nullptr;
    // The strict comparison keeps the first of several equally bright lights.
    for (const Light* light : lighting.directional)
        if (light->cullingMask.contains(layer) && (!sun || light->intensity > sun->intensity)) sun = light;
    // Without a matching light the colour is zero, and the direction still gets a valid unit
    // vector. Otherwise the direction is the negated forward, pointing back towards where the
    // light comes from.
    program.set("uDirectionalColor", sun ? rgb(sun->color) * sun->intensity : kZero3);
    program.set("uDirectionalDirection", sun ? -sun->node().forward() : kUp);

    const Vec3 at = mesh.node().position();
    std::vector<std::pair<float, const Light*>> reaching;
    for (const Light* light : lighting.local) {
        // Skipping non-positive ranges also keeps the divisor below above zero, even for a mesh
        // scaled to nothing.
        if (!light->cullingMask.contains(layer) || light->range <= 0.0f) continue;
        const float distance = glm::length(light->node().position() - at);
        // Meshes are scaled unit shapes, so a light just outside the centre's range still
        // reaches the surface: allow the mesh's own size as slack.
        const float slack = glm::length(mesh.node().lossyScale());
        if (distance > light->range + slack) continue;
        // The weight falls linearly to zero at range plus slack: intensity 2, range 10, slack 2
        // and distance 6 give 2 * (1 - 6 / 12) = 1. It serves for ranking alone; the shader
        // receives the full intensity and the plain range.
        reaching.emplace_back(light->intensity * (1.0f - distance / (light->range + slack)), light);
    }
    std::stable_sort(reaching.begin(), reaching.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // Array entries from count upwards are not rewritten and may still hold an earlier mesh's
    // lights, so uPointCount has to be set along with them.
    const int count = std::min<int>(static_cast<int>(reaching.size()), shaders::kMaxPointLights);
    program.set("uPointCount", count);
    for (int i = 0; i < count; ++i) {
        const Light& light = *reaching[i].second;
        const std::string index = "[" + std::to_string(i) + "]";
        program.set(("uPointPosition" + index).c_str(), light.node().position());
        program.set(("uPointColor" + index).c_str(), rgb(light.color) * light.intensity);
        program.set(("uPointRange" + index).c_str(), light.range);
        program.set(("uPointSpotDirection" + index).c_str(), light.node().forward());
        // spotAngle is the full cone in degrees, hence the half: 60 gives cos(30) = 0.866. A point
        // light gets -1, the lowest cosine there is, so its cone takes in all directions.
        program.set(("uPointSpotCosine" + index).c_str(),
                    light.kind == Light::Kind::Spot ? std::cos(0.5f * light.spotAngle * kDeg2Rad) : -1.0f);
    }
}

void SceneRenderer::drawRibbons(const RenderSystem& renderSystem, const Camera& camera) {
    const RibbonView view{camera.node().position(), camera.node().forward(), camera.orthographic()};
    VertexBatch& batch = resources_.batch();
    const auto addRibbon = [&](const std::vector<RibbonPoint>& points, bool loop) {
        for (const RibbonQuad& quad : buildRibbon(points, view, loop))
            batch.addQuad(quad.corners, quad.colors);
    };
    for (const LineRenderer* line : renderSystem.lineRenderers()) {
        if (!camera.seesLayer(line->object().layer())) continue;
        const Vec4 tint = ribbonTint(line->drawnMaterial());
        // The tint multiplies both end colours before blending. On a loop, the closing segment
        // runs from the end width and colour back to the start ones, because blendAlong measures
        // the open polyline.
        addRibbon(blendAlong(line->worldPositions(), line->startWidth, line->endWidth,
                             line->startColor.toVec4() * tint, line->endColor.toVec4() * tint),
                  line->loop);
    }
    for (const TrailRenderer* trail : renderSystem.trailRenderers()) {
        if (!camera.seesLayer(trail->object().layer())) continue;
        // Points are stored oldest first; the start settings belong to the newest end.
        std::vector<Vec3> newestFirst;
        // Reversed because blendAlong gives the start settings to the first point it receives.
        for (auto it = trail->points().rbegin(); it != trail->points().rend(); ++it)
            newestFirst.push_back(it->position);
        const Vec4 tint = ribbonTint(trail->drawnMaterial());
        addRibbon(blendAlong(newestFirst, trail->startWidth, trail->endWidth,
                             trail->startColor.toVec4() * tint, trail->endColor.toVec4() * tint),
                  false);
    }
    // Lines and trails share a program and texture, so a single flush draws both; the material
    // tint is already in the vertex colours.
    resources_.useColorProgram(viewProjection_, resources_.white());
    batch.flush();
}

void SceneRenderer::drawParticles(const RenderSystem& renderSystem, const Camera& camera) {
    struct Sprite {
        Vec3 centre;
        float size;
        Vec4 color;
        float depth;
    };
    const Vec3 eye = camera.node().position(), forward = camera.node().forward();
    const Vec3 right = camera.node().right(), up = camera.node().up();
    // Sprites of all visible systems go into one list so that particles of overlapping systems
    // sort against each other, not system by system.
    std::vector<Sprite> sprites;
    for (const ParticleSystem* system : renderSystem.particleSystems()) {
        if (!camera.seesLayer(system->object().layer())) continue;
        for (const Particle& particle : system->particles()) {
            const Vec3 centre = system->worldPosition(particle);
            sprites.push_back(
                {centre, particle.size, particle.color.toVec4(), glm::dot(centre - eye, forward)});
        }
    }
    // Depth is measured along the camera's forward axis, which suits sprites that lie parallel to
    // the view plane.
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const Sprite& a, const Sprite& b) { return a.depth > b.depth; });
    VertexBatch& batch = resources_.batch();
    for (const Sprite& sprite : sprites) {
        // Half extents along the camera's own axes turn the square to face the view: size 2
        // reaches 1 to each side of the centre.
        const Vec3 r = right * (0.5f * sprite.size), u = up * (0.5f * sprite.size);
        const Vec3 corners[4] = {sprite.centre - r - u, sprite.centre + r - u, sprite.centre + r + u,
                                 sprite.centre - r + u};
        batch.addQuad(corners, sprite.color);
    }
    resources_.useColorProgram(viewProjection_, resources_.softDisc());
    batch.flush();
}

// A world text lies in its node's x-y plane, readable by a camera looking along the node's +z,
// with `characterSize` metres from descender to ascender before the node's scale.
void SceneRenderer::drawWorldTexts(World& world, const Camera& camera) {
    const FontAtlas* font = resources_.font();
    if (!font) return;
    VertexBatch& batch = resources_.batch();
    for (const WorldText* label : world.findComponents<WorldText>()) {
        if (!label->isActiveAndEnabled() || label->text.empty() || !camera.seesLayer(label->object().layer()))
            continue;
        const Vec2 align = alignmentFactors(label->alignment);
        const TextLayout layout =
            font->layout(label->text, label->characterSize, label->lineSpacing, align.x);
        // Shifts the block so that its alignment point lands on the node's origin: width 4 with
        // factor 0.5 moves it by -2, half to each side.
        const Vec3 offset{-layout.size.x * align.x, layout.size.y * align.y - layout.ascent, 0.0f};
        // The offset is multiplied in on the right, so it applies in the node's local space and is
        // scaled and rotated together with the text.
        addTextQuads(batch, layout, label->node().worldMatrix() * glm::translate(glm::mat4(1.0f), offset),
                     label->color.toVec4());
    }
    resources_.useColorProgram(viewProjection_, *resources_.fontTexture());
    batch.flush();
}

} // namespace engine
