// Turrets built from the shipped turret template in a physics world with real characters: which
// candidate it engages (nearest qualifying, by side, cone and line of sight), firing at its rate,
// the weapon's team and the marker's colour, rest without a target or a Target node, hacking by a
// usable device, the time limit, and death when shot to pieces.

#include "engine/content/content_store.h"
#include "engine/physics/rigid_body.h"
#include "gameplay/turrets/kx_turret.h"
#include "gameplay/weapons/weapon_fixture.h"
#include "gameplay/world/kx_destroyable_actor.h"
#include "gameplay/world/kx_usable_device.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxActor;
using kx::KxCharacter;
using kx::KxTurret;

namespace {

using State = KxTurret::turretState;

// One world per test or table row.
class TurretScene : public test::WeaponFixture {
public:
    TurretScene() {
        SceneObject& floor = box("Floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(80.0f, 1.0f, 80.0f));
        floor.setLayer(w().layers().indexOf("Floor"));
    }

    // The shipped turret at the origin facing +z, with `fields` over its KxTurret's.
    KxTurret& turret(const nlohmann::json& fields = nlohmann::json::object()) {
        nlohmann::json component = fields;
        component["type"] = "KxTurret";
        const nlohmann::json json = {{"version", 1},
                                     {"root",
                                      {{"template", "templates/turrets/turret.json"},
                                       {"components", nlohmann::json::array({component})}}}};
        const TemplateRef source =
            w().content().loadTemplateFromJson("test/turret_" + std::to_string(serial_++) + ".json", json);
        EXPECT_TRUE(source) << (w().content().lastError() ? w().content().lastError()->message() : "");
        SceneObject* copy = w().instantiate(source, {});
        return *copy->getComponent<KxTurret>();
    }

    int serial_ = 0;
};

// Yaw of the slot, degrees in (-180, 180].
float slotYaw(const KxTurret& t) {
    float yaw = t.weaponSlot->node().eulerAngles().y;
    return yaw > 180.0f ? yaw - 360.0f : yaw;
}

// A point on the ground `degrees` off +z (toward +x), `metres` from the origin.
Vec3 at(float degrees, float metres) {
    const float a = degrees * kDeg2Rad;
    return Vec3(std::sin(a) * metres, 0.0f, std::cos(a) * metres);
}

KxCharacter& candidate(TurretScene& s, const std::string& name, KxActor::CHT type, const Vec3& at) {
    KxCharacter& made = s.character(name, type, type == KxActor::CHT::enemy ? 1 : 0, at);
    // A moving body, as a real character's model has, so that triggers notice it.
    made.model()->addComponent<RigidBody>()->setKinematic(true);
    return made;
}

} // namespace

// Which of the candidates the turret engages: the nearest that its settings attack, that lies
// within 0.54 of its cone width off its forward direction and that it sees.
TEST(TurretTest, ItEngagesTheNearestCandidateItAttacksInsideItsConeAndInSight) {
    struct Candidate {
        const char* name;
        KxActor::CHT type;
        Vec3 at;
    };
    struct Case {
        const char* label;
        bool players, enemies;
        float cone;
        std::vector<Candidate> candidates;
        bool wall;          // a wall across +z at 3 m, 2 m wide
        const char* chosen; // null: none
    };
    const Case cases[] = {
        {"nearest enemy of two",
         false,
         true,
         60,
         {{"Far", KxActor::CHT::enemy, at(10, 9)}, {"Near", KxActor::CHT::enemy, at(-10, 5)}},
         false,
         "Near"},
        {"a player is not attacked by an enemy hunter",
         false,
         true,
         60,
         {{"P", KxActor::CHT::player, at(0, 4)}, {"E", KxActor::CHT::enemy, at(5, 8)}},
         false,
         "E"},
        {"a player hunter ignores enemies",
         true,
         false,
         60,
         {{"E", KxActor::CHT::enemy, at(0, 4)}, {"P", KxActor::CHT::player, at(5, 8)}},
         false,
         "P"},
        {"both sides",
         true,
         true,
         60,
         {{"P", KxActor::CHT::player, at(0, 8)}, {"E", KxActor::CHT::enemy, at(5, 4)}},
         false,
         "E"},
        {"30 degrees off is inside a 60 degree cone",
         false,
         true,
         60,
         {{"E", KxActor::CHT::enemy, at(30, 6)}},
         false,
         "E"},
        {"33 degrees off is outside",
         false,
         true,
         60,
         {{"E", KxActor::CHT::enemy, at(33, 6)}},
         false,
         nullptr},
        {"the nearer behind a wall, the farther in the open",
         false,
         true,
         120,
         {{"Hidden", KxActor::CHT::enemy, at(0, 6)}, {"Open", KxActor::CHT::enemy, at(45, 9)}},
         true,
         "Open"},
        {"beyond the awareness distance",
         false,
         true,
         60,
         {{"E", KxActor::CHT::enemy, at(0, 15)}},
         false,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TurretScene s;
        if (c.wall) s.box("Wall", Vec3(0.0f, 1.5f, 3.0f), Vec3(2.0f, 3.0f, 0.3f));
        KxTurret& t =
            s.turret({{"attackPlayers", c.players}, {"attackEnemies", c.enemies}, {"rotationLimit", c.cone}});
        std::map<std::string, Ref<KxCharacter>> placed;
        for (const Candidate& each : c.candidates)
            placed[each.name] = &candidate(s, each.name, each.type, each.at);
        s.world.run(1.0f);
        if (!c.chosen) {
            EXPECT_EQ(t.actualState, State::Idle);
            continue;
        }
        ASSERT_EQ(t.actualState, State::ChasingTarget);
        const Vec3 chosenAt = placed[c.chosen]->model()->node().position();
        EXPECT_NEAR(distance(t.Target->node().position(), chosenAt), 0.0f, 1e-3f);
    }
}

// The weapon's team and the marker's colour follow whom the turret attacks at set-up; hacking
// changes the side but not the weapon's team.
TEST(TurretTest, TheWeaponsTeamAndTheMarkersColourFollowWhomItAttacksAtSetUp) {
    struct Case {
        bool players, enemies;
        int team;
        Color KxTurret::*colour;
    };
    for (const Case& c : {Case{true, false, 1, &KxTurret::attackPlayerColor},
                          Case{true, true, 3, &KxTurret::attackEverythingColor},
                          Case{false, true, 0, &KxTurret::attackEnemiesColor}}) {
        SCOPED_TRACE(testing::Message() << c.players << c.enemies);
        TurretScene s;
        KxTurret& t = s.turret({{"attackPlayers", c.players}, {"attackEnemies", c.enemies}});
        s.world.step(2);
        ASSERT_TRUE(t.weaponComp);
        EXPECT_EQ(t.weaponComp->team, c.team);
        EXPECT_TRUE(t.weaponComp->turretWeapon);
        EXPECT_EQ(t.weaponComp->Player, t.objectRef());
        EXPECT_FLOAT_EQ(t.weaponComp->FireRate, t.fireRate) << "the turret's own values";
        ASSERT_TRUE(t.areaMesh);
        EXPECT_EQ(t.areaMesh->material().getColor("_BaseColor"), t.*c.colour);
        EXPECT_EQ(t.areaMesh->material().color(), t.*c.colour) << "the colour the marker is drawn in";
        EXPECT_TRUE(t.areaMesh->object().activeSelf());
    }
}

TEST(TurretTest, WithATargetItFiresAtItsRateAndWithoutATargetNodeItRests) {
    for (const bool withTargetNode : {true, false}) {
        SCOPED_TRACE(withTargetNode ? "Target node" : "no Target node");
        TurretScene s;
        KxTurret& t = s.turret({{"fireRate", 0.5}, {"attackPlayers", false}, {"attackEnemies", true}});
        if (!withTargetNode) t.Target.reset();
        candidate(s, "Enemy", KxActor::CHT::enemy, at(20, 6));
        s.world.step(2);
        const int clip = t.weaponComp->ActualBullets;
        s.world.run(3.0f);
        const int shots = clip - t.weaponComp->ActualBullets;
        if (withTargetNode) {
            EXPECT_EQ(t.actualState, State::ChasingTarget);
            EXPECT_GE(shots, 5);
            EXPECT_LE(shots, 6);
            EXPECT_NEAR(slotYaw(t), 20.0f, 2.0f) << "turned toward the target";
        } else {
            EXPECT_EQ(t.actualState, State::Idle);
            EXPECT_EQ(shots, 0);
            EXPECT_NEAR(slotYaw(t), 0.0f, 1e-3f);
        }
    }
}

// A slot without a weapon to put on it leaves the turret still: it neither engages nor turns.
TEST(TurretTest, WithoutAWeaponItDoesNothing) {
    TurretScene s;
    KxTurret& t = s.turret({{"attackPlayers", false}, {"attackEnemies", true}});
    t.weapon = {};
    candidate(s, "Enemy", KxActor::CHT::enemy, at(20, 6));
    s.world.run(2.0f);
    ASSERT_FALSE(t.weaponComp);
    EXPECT_EQ(t.actualState, State::Idle);
    EXPECT_NEAR(slotYaw(t), 0.0f, 1e-3f);
}

// A target that dies is no longer engaged and the slot turns back to rest; after its time limit
// the turret neither turns nor fires.
TEST(TurretTest, ADeadTargetOrTheEndOfItsTimeLeavesTheTurretAlone) {
    {
        TurretScene s;
        KxTurret& t = s.turret({{"attackPlayers", false}, {"attackEnemies", true}});
        KxCharacter& enemy = candidate(s, "Enemy", KxActor::CHT::enemy, at(25, 6));
        s.world.run(1.0f);
        ASSERT_EQ(t.actualState, State::ChasingTarget);
        enemy.ApplyDamagePassive(enemy.Health * 2);
        ASSERT_TRUE(enemy.isDead);
        s.world.run(2.0f);
        EXPECT_EQ(t.actualState, State::Idle);
        EXPECT_NEAR(slotYaw(t), 0.0f, 1.0f) << "back at rest";
    }
    {
        TurretScene s;
        KxTurret& t = s.turret({{"attackPlayers", false}, {"attackEnemies", true}, {"timeLimit", 1.0}});
        candidate(s, "Enemy", KxActor::CHT::enemy, at(0, 6));
        s.world.run(1.1f);
        EXPECT_FALSE(t.isActive);
        const int clip = t.weaponComp->ActualBullets;
        const Quat rotation = t.weaponSlot->node().rotation();
        candidate(s, "Other", KxActor::CHT::enemy, at(-30, 5));
        s.world.run(2.0f);
        EXPECT_EQ(t.weaponComp->ActualBullets, clip);
        EXPECT_EQ(t.weaponSlot->node().rotation(), rotation);
    }
}

// A device's hack turns a turret that hunts players on the enemies 0.2 s after the use, the
// enemy already inside included; its marker takes the colour of its new side and its weapon
// keeps its team.
TEST(TurretTest, AHackedTurretTurnsOnTheEnemiesAndKeepsItsWeaponsTeam) {
    TurretScene s;
    KxTurret& t = s.turret({{"attackPlayers", true}, {"attackEnemies", false}});
    KxCharacter& player = candidate(s, "Player", KxActor::CHT::player, at(-20, 5));
    KxCharacter& enemy = candidate(s, "Enemy", KxActor::CHT::enemy, at(20, 7));
    const TemplateRef consoleSource = s.w().content().loadTemplate("templates/props/device_console.json");
    ASSERT_TRUE(consoleSource);
    InstantiateOptions options;
    options.position = Vec3(0.0f, 0.0f, -8.0f);
    auto* console = s.w().instantiate(consoleSource, options)->getComponent<kx::KxUsableDevice>();
    console->HackTurret = true;
    console->turrets = {Ref<KxTurret>(&t)};
    console->AffectedTarget = s.world.object("Anything").ref();
    s.world.run(1.0f);
    ASSERT_EQ(t.actualState, State::ChasingTarget);
    EXPECT_LT(distance(t.Target->node().position(), player.model()->node().position()), 1e-3f);

    console->User = player.objectRef();
    console->Use();
    s.world.run(console->UseDelay + 0.1f);
    EXPECT_TRUE(t.attackPlayers) << "not before 0.2 s after the use";
    EXPECT_EQ(t.areaMesh->material().color(), t.attackPlayerColor);
    s.world.run(0.2f);
    EXPECT_TRUE(t.attackEnemies);
    EXPECT_FALSE(t.attackPlayers);
    EXPECT_EQ(t.areaMesh->material().color(), t.attackEnemiesColor);
    EXPECT_EQ(t.areaMesh->material().getColor("_BaseColor"), t.attackEnemiesColor);
    s.world.run(1.0f);
    EXPECT_LT(distance(t.Target->node().position(), enemy.model()->node().position()), 1e-3f);
    EXPECT_EQ(t.weaponComp->team, 1) << "the weapon keeps the team of its set-up";
    EXPECT_NEAR(slotYaw(t), 20.0f, 3.0f);
}

// The shipped turret's armoured weapon slot is a destroyable prop of the enemies' team. Shot to
// pieces, the turret is dead: its slot and gun are gone, it lists, turns and fires at nothing
// any more, its marker is hidden, and its base stays as a wreck.
TEST(TurretTest, ShotToPiecesTheTurretIsDeadAndItsBaseStays) {
    TurretScene s;
    KxTurret& t = s.turret({{"attackPlayers", false}, {"attackEnemies", true}});
    KxCharacter& enemy = candidate(s, "Enemy", KxActor::CHT::enemy, at(10, 6));
    s.world.run(1.0f);
    ASSERT_EQ(t.actualState, State::ChasingTarget);
    auto* body = t.weaponSlot->getComponent<kx::KxDestroyableActor>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->team, 1);
    const Ref<KxTurret> handle(&t);
    s.launch(s.projectileTemplate("Shot"), Vec3(0.0f, 1.0f, -6.0f), Vec3(0.0f, 1.0f, 0.0f), 0, 0.5f,
             body->Health);
    s.world.run(1.0f);
    ASSERT_TRUE(handle) << "the wreck stays";
    EXPECT_EQ(t.actualState, State::Dead);
    EXPECT_FALSE(t.weaponSlot);
    EXPECT_FALSE(t.weaponGO);
    EXPECT_TRUE(t.playerGO.empty());
    EXPECT_FALSE(t.targetsInRange);
    EXPECT_FALSE(t.areaMesh->object().activeSelf());

    const int health = enemy.ActualHealth;
    candidate(s, "Newcomer", KxActor::CHT::enemy, at(-10, 5));
    s.world.run(2.0f);
    EXPECT_EQ(t.actualState, State::Dead);
    EXPECT_TRUE(t.playerGO.empty()) << "a dead turret notices nobody";
    EXPECT_EQ(enemy.ActualHealth, health);
}
