/*
 * Loads one JSON template holding a camera, a light, a particle system and a trail, instantiates
 * it and checks that the values reach the component fields. Besides plain numbers it covers values
 * that need translating: enum names, layer names, a hex colour and a viewport given in fractions.
 */
#include "engine/content/content_store.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(RenderContentTest, CameraLightParticleAndTrailFieldsLoadFromATemplate) {
    test::TestWorld world{1, false};
    // The culling mask below lists layers by name, so "Blood" must already stand for layer 12 when
    // the template is used.
    world->layers().setName(12, "Blood");
    TemplateRef rig = world->content().loadTemplateFromJson(
        "templates/rig.json",
        {{"version", 1},
         {"root",
          {{"name", "Rig"},
           {"components",
            {{{"type", "Camera"},
              {"projection", "Orthographic"},
              {"orthographicSize", 8},
              {"viewport", {0, 0.5, 1, 0.5}},
              {"cullingMask", {"Default", "Blood"}},
              {"depth", 2},
              {"clear", "Depth"},
              {"clearColor", "#102030"}},
             {{"type", "Light"}, {"kind", "Spot"}, {"intensity", 3}, {"range", 25}, {"color", {1, 0.5, 0}}},
             {{"type", "ParticleSystem"},
              {"looping", false},
              {"duration", 0.5},
              {"simulationSpace", "World"},
              {"shape", "Sphere"},
              {"burstCount", 4},
              {"playOnAwake", false}},
             {{"type", "TrailRenderer"}, {"time", 0.4}, {"startWidth", 0.2}, {"emitting", false}}}}}}});
    ASSERT_TRUE(rig);
    SceneObject* object = world->instantiate(rig);

    auto* camera = object->getComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->orthographic());
    EXPECT_FLOAT_EQ(camera->orthographicSize, 8.0f);
    // The viewport is a fraction of a 1280 x 720 target: y and height are both 0.5 * 720 = 360,
    // across the full width.
    EXPECT_EQ(camera->pixelRect(), (PixelRect{0, 360, 1280, 360}));
    EXPECT_TRUE(camera->seesLayer(0));
    EXPECT_TRUE(camera->seesLayer(12));
    // Layer 3 is not listed in the template, so the mask must leave it out.
    EXPECT_FALSE(camera->seesLayer(3));
    EXPECT_FLOAT_EQ(camera->depth, 2.0f);
    EXPECT_EQ(camera->clear, Camera::Clear::Depth);
    EXPECT_NEAR(camera->clearColor.g, 0x20 / 255.0f, 1e-5f);

    auto* light = object->getComponent<Light>();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->kind, Light::Kind::Spot);
    EXPECT_FLOAT_EQ(light->range, 25.0f);
    // The template gives three colour components; alpha is filled in as 1.
    EXPECT_EQ(light->color, (Color{1, 0.5f, 0, 1}));

    auto* particles = object->getComponent<ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    // The template's playOnAwake has to be applied before the component is activated, or it would
    // already be playing here.
    EXPECT_FALSE(particles->isPlaying());
    EXPECT_EQ(particles->simulationSpace, ParticleSystem::Space::World);
    EXPECT_EQ(particles->shape, ParticleSystem::Shape::Sphere);
    particles->play();
    // The burst of 4 comes out inside play, without a step.
    EXPECT_EQ(particles->particleCount(), 4);

    auto* trail = object->getComponent<TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    EXPECT_FLOAT_EQ(trail->time, 0.4f);
    EXPECT_FALSE(trail->emitting);
}

} // namespace
