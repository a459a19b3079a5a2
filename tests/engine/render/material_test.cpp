/*
 * Checks how materials are shared, copied, queried and loaded. Renderers given the same material
 * asset point at one object until material() is called on one of them; from then on that renderer
 * owns and draws a private copy, while drawnMaterial() tells which of the two is in use. The rest
 * covers lookups by property name, materials built from nothing, and assets that arrive through
 * JSON templates or fail to load.
 */
#include "engine/content/content_store.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class MaterialTest : public ::testing::Test {
protected:
    // Loads through the content store, so repeated calls give the same object and the tests can
    // compare addresses. It checks with EXPECT because gtest's ASSERT macros only work in
    // functions returning void.
    Material& character() {
        Material* material = world->content().asset<Material>("materials/character.json");
        EXPECT_NE(material, nullptr);
        return *material;
    }
    MeshRenderer& rendererWith(Material& material, const std::string& name) {
        auto* renderer = world.object(name).addComponent<MeshRenderer>();
        renderer->setSharedMaterial(&material);
        return *renderer;
    }

    test::TestWorld world{1, true};
};

TEST_F(MaterialTest, RendererCopyTakesWritesAndLeavesTheSharedAssetAlone) {
    Material& shared = character();
    MeshRenderer& hit = rendererWith(shared, "Hit");
    MeshRenderer& other = rendererWith(shared, "Other");

    // Nothing has asked for a writable material yet, so the renderer draws the asset itself.
    // Reading through drawnMaterial() must not create a copy.
    EXPECT_FALSE(hit.hasMaterialInstance());
    EXPECT_EQ(&hit.drawnMaterial(), &shared);

    // The first call to material() makes the copy and later calls return that same one, so both
    // writes land together.
    hit.material().setFloat("_DamageFX", 0.75f);
    hit.material().setColor("_MaskedColorA", Color::red);

    EXPECT_TRUE(hit.hasMaterialInstance());
    EXPECT_NE(&hit.material(), &shared);
    EXPECT_EQ(&hit.drawnMaterial(), &hit.material());
    EXPECT_FLOAT_EQ(hit.drawnMaterial().getFloat("_DamageFX"), 0.75f);
    EXPECT_EQ(hit.drawnMaterial().getColor("_MaskedColorA"), Color::red);
    // The copy starts from the asset: untouched properties keep the asset's values.
    EXPECT_EQ(hit.material().shader(), "Character");
    EXPECT_EQ(hit.material().getColor("_TintColor"), shared.getColor("_TintColor"));

    // The expected values are the asset file's own, so editing these properties in the file means
    // updating them here.
    EXPECT_FLOAT_EQ(shared.getFloat("_DamageFX"), 0.0f);
    EXPECT_EQ(shared.getColor("_MaskedColorA"), (Color{0.2f, 0.4f, 1.0f, 1.0f}));
    EXPECT_EQ(hit.sharedMaterial(), &shared);
    EXPECT_FALSE(other.hasMaterialInstance());
    EXPECT_FLOAT_EQ(other.drawnMaterial().getFloat("_DamageFX"), 0.0f);

    // A second load of the same path is the same shared asset, still unchanged.
    EXPECT_EQ(world->content().asset<Material>("materials/character.json"), &shared);

    // Assigning a shared material discards the private copy together with the values written to
    // it.
    hit.setSharedMaterial(world->content().asset<Material>("materials/floor.json"));
    EXPECT_FALSE(hit.hasMaterialInstance());
    EXPECT_EQ(hit.drawnMaterial().shader(), "Standard");
}

TEST_F(MaterialTest, HasPropertyKnowsColoursAndFloatsByName) {
    Material& characterMaterial = character();
    Material* floor = world->content().asset<Material>("materials/floor.json");
    ASSERT_NE(floor, nullptr);
    struct Case {
        const Material* material;
        const char* name;
        bool expected;
    };
    // One query covers colours and floats alike. Names are case-sensitive, so _damagefx is not
    // found, and a property of one material says nothing about another: _Glossiness exists on the
    // floor alone.
    const Case cases[] = {
        {&characterMaterial, "_DamageFX", true},
        {&characterMaterial, "_FrozenMix", true},
        {&characterMaterial, "_BurningMix", true},
        {&characterMaterial, "_TintColor", true},
        {&characterMaterial, "_MaskedColorA", true},
        {&characterMaterial, "_Glossiness", false},
        {&characterMaterial, "_damagefx", false},
        {floor, "_Color", true},
        {floor, "_Glossiness", true},
        {floor, "_DamageFX", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.material->hasProperty(c.name), c.expected) << c.name;
}

TEST_F(MaterialTest, UnknownPropertiesReadAsZeroAndAreAddedBySetting) {
    Material material;
    // An unknown colour reads as transparent and an unknown float as zero, but the unnamed color()
    // falls back to white.
    EXPECT_EQ(material.getColor("_TintColor"), Color::clear);
    EXPECT_FLOAT_EQ(material.getFloat("_DamageFX"), 0.0f);
    EXPECT_EQ(material.color(), Color::white);

    material.setFloat("_DamageFX", 0.5f);
    // Setting a colour without a name writes _Color, as the last check confirms.
    material.setColor(Color::green);
    EXPECT_TRUE(material.hasFloat("_DamageFX"));
    // Floats and colours are looked up separately, so adding a float does not create a colour of
    // the same name.
    EXPECT_FALSE(material.hasColor("_DamageFX"));
    EXPECT_EQ(material.getColor("_Color"), Color::green);
}

TEST_F(MaterialTest, RenderersLoadFromTemplatesWithTheirMaterialAsset) {
    TemplateRef original = world->content().loadTemplateFromJson(
        "templates/soldier.json", {{"version", 1},
                                   {"root",
                                    {{"name", "Soldier"},
                                     {"components",
                                      {{{"type", "MeshRenderer"},
                                        {"mesh", "Capsule"},
                                        {"skinned", true},
                                        {"material", "materials/character.json"}},
                                       {{"type", "LineRenderer"},
                                        {"positions", {{0, 0, 0}, {0, 0, 5}}},
                                        {"startWidth", 0.1},
                                        {"useWorldSpace", false}}}}}}});
    ASSERT_TRUE(original);
    // Two instances of one template show whether a write through the first reaches the second.
    SceneObject* first = world->instantiate(original);
    SceneObject* second = world->instantiate(original);
    auto* renderer = first->getComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->mesh, MeshRenderer::Mesh::Capsule);
    EXPECT_TRUE(renderer->skinned);
    // The path in the template resolves to the very object a direct load returns, not to an equal
    // copy.
    EXPECT_EQ(renderer->sharedMaterial(), &character());

    // Gives the first soldier its own copy; the second still draws the asset, where _FrozenMix is
    // 0.
    renderer->material().setFloat("_FrozenMix", 1.0f);
    EXPECT_FLOAT_EQ(second->getComponent<MeshRenderer>()->drawnMaterial().getFloat("_FrozenMix"), 0.0f);

    auto* line = first->getComponent<LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_FLOAT_EQ(line->startWidth, 0.1f);
    EXPECT_FALSE(line->useWorldSpace);
}

TEST_F(MaterialTest, BrokenMaterialFileIsReportedWithTheKey) {
    // A colour given as the word "pink" cannot be read, so the whole load must fail rather than
    // yield a material with a default colour.
    Reflected* loaded = world->content().loadAssetFromJson(
        "materials/bad.json", {{"version", 1}, {"type", "Material"}, {"colors", {{"_Color", "pink"}}}},
        Material::staticType());
    EXPECT_EQ(loaded, nullptr);
    // The error has to exist before its path is read below, hence ASSERT.
    ASSERT_TRUE(world->content().lastError().has_value());
    EXPECT_NE(world->content().lastError()->path.find("_Color"), std::string::npos)
        << world->content().lastError()->message();
}

} // namespace
