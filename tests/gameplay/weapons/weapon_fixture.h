#pragma once

// Builds weapons, projectiles, characters and level boxes in code for the weapon tests. The
// characters are real KxCharacter actors whose model (with KxActorUtils and box colliders) is
// made from a template, so hits travel the same way as in a level.

#include "engine/content/content_store.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/weapons/kx_bullet.h"
#include "gameplay/weapons/kx_weapon.h"
#include "gameplay/world/kx_destroyable_actor.h"
#include "support/actor_fixture.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace test {

// Records the hit messages a prop receives, in order, beside the real prop on its object
// ("ApplyDamageNoVFX" is not one a prop answers).
class HitRecorder : public engine::Reflect<HitRecorder, engine::Component> {
public:
    static constexpr const char* kTypeName = "TestHitRecorder";
    static void describe(engine::TypeBuilder<HitRecorder>& t) {
        t.message("BulletPos", &HitRecorder::BulletPos);
        t.message("ApplyTempMod", &HitRecorder::ApplyTempMod);
        t.message("ApplyDamage", &HitRecorder::ApplyDamage);
    }
    std::vector<std::string> received;
    int damage = 0;
    void BulletPos(engine::Vec3) { received.push_back("BulletPos"); }
    void ApplyTempMod(float) { received.push_back("ApplyTempMod"); }
    void ApplyDamage(int amount) {
        received.push_back("ApplyDamage");
        damage += amount;
    }
};

// Stands in for the vehicle actor: an actor whose type is named "KxVehicle".
class TestVehicle : public engine::Reflect<TestVehicle, kx::KxActor> {
public:
    static constexpr const char* kTypeName = "KxVehicle";
};

class WeaponFixture : public ActorFixture {
public:
    engine::World& w() { return world.world(); }

    // A static box of level geometry.
    engine::SceneObject& box(const std::string& name, engine::Vec3 position, engine::Vec3 size,
                             const std::string& tag = "Untagged") {
        engine::SceneObject& object = world.object(name);
        object.setTag(tag);
        object.node().setPosition(position);
        object.addComponent<engine::BoxCollider>()->size = size;
        return object;
    }

    // A character standing at `position` (feet), its model 1.8 m tall with `colliders` boxes.
    kx::KxCharacter& character(const std::string& name, kx::KxActor::CHT type, int team,
                               engine::Vec3 position, int colliders = 1) {
        nlohmann::json components = nlohmann::json::array({{{"type", "KxActorUtils"}}});
        for (int i = 0; i < colliders; ++i) {
            const double height = 1.8 / colliders;
            components.push_back({{"type", "BoxCollider"},
                                  {"size", {0.6, height, 0.6}},
                                  {"center", {0, height * (i + 0.5), 0}}});
        }
        engine::TemplateRef& model = templates_[name + "_model"];
        if (!model) {
            model = w().content().loadTemplateFromJson(
                "test/" + name + "_model.json",
                {{"version", 1}, {"root", {{"name", name}, {"components", components}}}});
        }
        return makeActor<kx::KxCharacter>(name, [&](kx::KxCharacter& c) {
            c.type = type;
            c.team = team;
            c.useHUD = false;
            c.Health = 1000;
            c.actorPrefab = {model};
            c.node().setPosition(position);
        });
    }
    int lost(const kx::KxActor& actor) const { return actor.Health - actor.ActualHealth; }

    TestVehicle& vehicle(const std::string& name, int team, engine::Vec3 position) {
        engine::SceneObject& object = world.object(name);
        object.setActive(false);
        object.setTag("Vehicles");
        object.node().setPosition(position);
        object.addComponent<engine::BoxCollider>()->size = engine::Vec3(2.0f, 1.5f, 3.0f);
        auto* actor = object.addComponent<TestVehicle>();
        actor->type = kx::KxActor::CHT::vehicle;
        actor->team = team;
        actor->useHUD = false;
        actor->Health = 1000;
        object.setActive(true);
        return *actor;
    }

    // A destroyable prop of the team, too sturdy to be destroyed by the tests' hits, with a
    // recorder of the hit messages it receives.
    HitRecorder& prop(const std::string& name, int team, engine::Vec3 position) {
        engine::SceneObject& object = box(name, position, engine::Vec3(1.0f), "Destroyable");
        auto* destroyable = object.addComponent<kx::KxDestroyableActor>();
        destroyable->team = team;
        destroyable->Health = destroyable->ActualHealth = 100000;
        destroyable->RadialDamage = false;
        return *object.addComponent<HitRecorder>();
    }

    // A projectile template: a small trigger sphere moved by its own per-frame step (grenades
    // that fly by physics get a body of their own).
    engine::TemplateRef projectileTemplate(const std::string& name,
                                           const nlohmann::json& bullet = nlohmann::json::object(),
                                           const nlohmann::json& children = nlohmann::json::array()) {
        nlohmann::json fields = bullet;
        fields["type"] = "KxBullet";
        nlohmann::json root = {
            {"name", name},
            {"tag", "Bullets"},
            {"components", {fields, {{"type", "SphereCollider"}, {"radius", 0.05}, {"isTrigger", true}}}},
            {"children", children}};
        engine::TemplateRef& cached = templates_[name];
        if (!cached)
            cached = w().content().loadTemplateFromJson("test/" + name + ".json",
                                                        {{"version", 1}, {"root", root}});
        return cached;
    }

    // A laser beam: a line that fades linearly from full to nothing over its display time.
    engine::TemplateRef beamTemplate() {
        engine::TemplateRef& cached = templates_["LaserBeam"];
        if (!cached) {
            cached = w().content().loadTemplateFromJson(
                "test/laser_beam.json",
                {{"version", 1},
                 {"root",
                  {{"name", "Beam"},
                   {"components",
                    {{{"type", "LineRenderer"}},
                     {{"type", "KxWeaponLaserBeam"},
                      {"actualIntensityCurve", {{"keys", {{0, 1, -1, -1}, {1, 0, -1, -1}}}}}}}}}}});
        }
        return cached;
    }

    // A projectile in flight from `position` toward `target`.
    kx::KxBullet& launch(const engine::TemplateRef& source, engine::Vec3 position, engine::Vec3 target,
                         int team, float speed = 0.5f, int damage = 10) {
        engine::InstantiateOptions options;
        options.position = position;
        options.rotation = engine::lookRotation(target - position);
        engine::SceneObject* copy = w().instantiate(source, options);
        auto* bullet = copy->getComponent<kx::KxBullet>();
        bullet->usePooling = false;
        bullet->team = team;
        bullet->BulletSpeed = speed;
        bullet->Damage = damage;
        return *bullet;
    }

    // A weapon on a holder object, its muzzle 1 m up and facing +z, aiming at an aim point.
    kx::KxWeapon& weapon(const std::function<void(kx::KxWeapon&)>& configure) {
        engine::SceneObject& holder = world.object("Holder");
        engine::SceneObject& object = world.object("Weapon", &holder);
        object.setActive(false);
        engine::SceneObject& muzzle = world.object("Muzzle", &object);
        muzzle.node().setLocalPosition(engine::Vec3(0.0f, 1.0f, 0.0f));
        engine::SceneObject& aim = world.object("Aim");
        aim.node().setPosition(engine::Vec3(0.0f, 1.0f, 50.0f));
        auto* weapon = object.addComponent<kx::KxWeapon>();
        weapon->ShootFXPos = muzzle.ref();
        weapon->ShootTarget = aim.ref();
        weapon->BulletPrefab = projectileTemplate("Shot");
        configure(*weapon);
        object.setActive(true);
        world.step(); // set-up runs before the first frame
        return *weapon;
    }

    // Pooled projectiles in flight.
    static int inFlight(const kx::KxWeapon& weapon) {
        int count = 0;
        for (const engine::ObjectRef& ref : weapon.GameBullets)
            count += ref && ref->activeSelf() ? 1 : 0;
        return count;
    }

    // An empty template, to count the copies a hit leaves.
    engine::TemplateRef marker(const std::string& name) {
        engine::TemplateRef& cached = templates_["marker " + name];
        if (!cached) {
            cached = w().content().loadTemplateFromJson("test/" + name + ".json",
                                                        {{"version", 1}, {"root", {{"name", name}}}});
        }
        return cached;
    }

    int rootsNamed(const std::string& name) {
        int count = 0;
        for (engine::SceneObject* root : w().rootObjects())
            count += root->name() == name ? 1 : 0;
        return count;
    }

private:
    std::map<std::string, engine::TemplateRef> templates_;
};

} // namespace test
