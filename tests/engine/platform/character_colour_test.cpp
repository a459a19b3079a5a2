#include "engine/content/content_store.h"
#include "engine/platform/display_probe.h"
#include "engine/platform/game_window.h"
#include "engine/platform/png_image.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "support/test_world.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using engine::Color;
using engine::RgbaImage;
using engine::Vec3;

constexpr int kWidth = 320, kHeight = 180;
// The orthographic camera shows 2 x kHalfHeight metres of height.
constexpr float kHalfHeight = 3.0f;
constexpr float kPixelsPerMetre = kHeight / (2.0f * kHalfHeight);
constexpr float kSpacing = 1.6f; // metres between the columns of the line-up

// Boxes of the character materials from content/materials, lit by a sun, seen from the front
// and written to PNG: the colour a character carries must reach the pixels.
class CharacterColourTest : public testing::Test {
protected:
    void SetUp() override {
        if (!engine::displayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!engine::displayAvailable()) GTEST_SKIP() << "no display and no offscreen GL surface";
        engine::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        options.vsync = false;
        if (!window_.open(options)) GTEST_SKIP() << "no GL 3.3 core window: " << window_.error();

        engine::SceneObject& eye = world_.object("Eye");
        eye.node().setPosition({0.0f, 0.0f, -10.0f});
        auto* cam = eye.addComponent<engine::Camera>();
        cam->setOrthographic(true);
        cam->orthographicSize = kHalfHeight;
        cam->clearColor = Color::black;
        // Shines along +z like the camera looks, so the faces the camera sees are lit.
        world_.object("Sun").addComponent<engine::Light>()->kind = engine::Light::Kind::Directional;
    }

    engine::Material& asset(const char* path) {
        engine::Material* material = world_->content().asset<engine::Material>(path);
        EXPECT_NE(material, nullptr) << path;
        return *material;
    }

    // A body-sized box in column `column` of `count`, drawn with the material asset.
    engine::MeshRenderer& body(const std::string& name, int column, int count, const char* material) {
        engine::SceneObject& object = world_.object(name);
        object.node().setPosition({columnX(column, count), 0.0f, 0.0f});
        object.node().setLocalScale({1.0f, 1.8f, 1.0f});
        auto* mesh = object.addComponent<engine::MeshRenderer>();
        mesh->mesh = engine::MeshRenderer::Mesh::Box;
        mesh->setSharedMaterial(&asset(material));
        return *mesh;
    }

    // Draws one frame, saves it as PNG and returns the image read back from the file.
    RgbaImage drawToPng() {
        world_.step(1);
        window_.drawFrame(world_.world());
        // One file per process: ctest runs this file's tests side by side.
        const auto path = std::filesystem::temp_directory_path() /
                          ("kx_character_colours_" + std::to_string(::getpid()) + ".png");
        EXPECT_TRUE(window_.saveScreenshot(path.string()));
        window_.swap();
        std::optional<RgbaImage> saved = engine::readPng(path.string());
        std::filesystem::remove(path);
        EXPECT_TRUE(saved.has_value());
        return saved.value_or(RgbaImage{});
    }

    // The pixel at the centre of column `column`; PNG rows run top to bottom.
    static const uint8_t* columnPixel(const RgbaImage& image, int column, int count) {
        const int x = static_cast<int>(kWidth * 0.5f + columnX(column, count) * kPixelsPerMetre);
        return image.at(x, image.height / 2);
    }
    static float columnX(int column, int count) { return (column - (count - 1) * 0.5f) * kSpacing; }
    static std::string describe(const uint8_t* p) {
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    }

    test::TestWorld world_{7, true};
    engine::GameWindow window_;
};

// A channel clearly above the other two.
bool dominant(const uint8_t* p, int channel) {
    const int margin = 40;
    for (int other = 0; other < 3; ++other) {
        if (other != channel && p[channel] < p[other] + margin) return false;
    }
    return true;
}
constexpr int kRed = 0, kGreen = 1, kBlue = 2;

TEST_F(CharacterColourTest, EachSideDrawsInItsOwnColour) {
    struct Side {
        const char* what;
        const char* material;
        int channel;
    };
    const Side sides[] = {
        {"player (neutral blue until the game colours it)", "materials/character.json", kBlue},
        {"enemy", "materials/character_enemy.json", kRed},
        {"ally", "materials/character_ally.json", kGreen},
    };
    const int count = static_cast<int>(std::size(sides));
    for (int i = 0; i < count; ++i)
        body(sides[i].what, i, count, sides[i].material);

    const RgbaImage frame = drawToPng();
    ASSERT_EQ(frame.width, kWidth);
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = columnPixel(frame, i, count);
        EXPECT_TRUE(dominant(p, sides[i].channel)) << sides[i].what << " drew " << describe(p);
    }
}

// What the game writes into a renderer's own material ("_MaskedColorA") recolours that body
// only; the alpha of the written colour weighs the tint, and never hides the body.
TEST_F(CharacterColourTest, AWrittenMaskedColourRecoloursOnlyThatBody) {
    struct Case {
        const char* what;
        std::function<void(engine::Material&)> write;
        std::function<bool(const uint8_t*)> expected;
    };
    const Case cases[] = {
        {"team red", [](engine::Material& m) { m.setColor("_MaskedColorA", Color::red); },
         [](const uint8_t* p) { return dominant(p, kRed); }},
        {"player yellow", [](engine::Material& m) { m.setColor("_MaskedColorA", Color::yellow); },
         [](const uint8_t* p) { return p[0] > p[2] + 40 && p[1] > p[2] + 40; }},
        {"blank colour (alpha 0) leaves the lit white base",
         [](engine::Material& m) { m.setColor("_MaskedColorA", Color::clear); },
         [](const uint8_t* p) {
             return p[0] > 100 && std::abs(p[0] - p[1]) < 12 && std::abs(p[1] - p[2]) < 12;
         }},
    };
    const int count = static_cast<int>(std::size(cases));
    for (int i = 0; i < count; ++i)
        cases[i].write(body(cases[i].what, i, count, "materials/character.json").material());

    const RgbaImage frame = drawToPng();
    ASSERT_EQ(frame.width, kWidth);
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = columnPixel(frame, i, count);
        EXPECT_TRUE(cases[i].expected(p)) << cases[i].what << " drew " << describe(p);
    }
}

} // namespace
