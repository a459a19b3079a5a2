#pragma once

// Draws a world's 3D content: every enabled camera of its RenderSystem, in depth order, into
// its own viewport rectangle with its projection, culling mask and clear settings. Within a
// camera: opaque meshes, then transparent meshes far to near, then lines, trails, world texts
// and particles (blended, not writing depth).

#include "engine/platform/gl_resources.h"
#include "engine/render/screen.h"

#include <vector>

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class RenderSystem;
class World;

class SceneRenderer {
public:
    // `resources` must outlive the renderer.
    explicit SceneRenderer(GlResources& resources) : resources_(resources) {}

    // Clears the whole surface, then draws each camera. A world without a RenderSystem draws
    // nothing but the clear.
    void draw(World& world, const Screen& screen);

private:
    struct Lighting {
        Vec3 ambient{0.4f, 0.4f, 0.45f};
        std::vector<const Light*> directional;
        std::vector<const Light*> local; // point and spot
    };

    void drawCamera(World& world, const RenderSystem& renderSystem, const Camera& camera,
                    const Screen& screen, const Lighting& lighting);
    void drawMeshes(const std::vector<MeshRenderer*>& meshes, const Camera& camera, const Lighting& lighting);
    void drawMesh(const MeshRenderer& mesh, const Lighting& lighting);
    void applyLights(const MeshRenderer& mesh, const Lighting& lighting);
    void drawRibbons(const RenderSystem& renderSystem, const Camera& camera);
    void drawParticles(const RenderSystem& renderSystem, const Camera& camera);
    void drawWorldTexts(World& world, const Camera& camera);

    static Lighting gatherLighting(World& world, const RenderSystem& renderSystem);

    GlResources& resources_; // non-owning: the window owns both
    glm::mat4 viewProjection_{1.0f};
};

} // namespace engine
