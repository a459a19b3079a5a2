/*
 * Runs a time-sorted schedule of steps against characters found by object name. Each frame
 * update() performs the steps that have come due, then steers and fires for the characters driven
 * so far. A step either acts at once (equip, reload, damage, a blow, a throw) or leaves state in
 * the character's Drive, such as a run, a burst or a pending jump, which steer() and fireStep()
 * work off on that frame and later ones. act() checks target, controller and inventory before it
 * runs an action; a failure comes back as a problem text that perform() logs, and the schedule
 * goes on.
 */
#include "app/scenario_script.h"

#include "engine/anim/animator.h"
#include "engine/scene/world.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_weapon_list.h"
#include "gameplay/weapons/kx_weapon.h"

#include <algorithm>
#include <cstdio>

namespace kx {

using namespace engine;

namespace {

// Drops the height, so distances and headings are measured on the ground plane and a target
// standing higher up counts as no farther away.
Vec3 flat(const Vec3& v) {
    return Vec3(v.x, 0.0f, v.z);
}

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Where an object stands: the model's feet for a character, else the object itself.
Vec3 standingPoint(const SceneObject& object) {
    if (const auto* character = object.getComponent<KxCharacter>()) {
        // A character whose model is missing falls through to its own object's position.
        if (const SceneObject* body = character->model()) return body->node().position();
    }
    return object.node().position();
}

// An object without a KxCharacter counts as not dead, so a burst at a crate runs until its time is
// up.
bool isDeadCharacter(const SceneObject& object) {
    const auto* character = object.getComponent<KxCharacter>();
    return character && character->isDead;
}

// "Scenario: fire Player1 at Enemy1 for 2.00 s": the action and the arguments it was given.
std::string describeStep(const ScenarioStep& step, const std::string& actor) {
    std::string line = "Scenario: " + step.action + " " + actor;
    if (!step.weapon.empty()) line += " " + step.weapon;
    if (!step.target.empty()) line += (step.action == "run" ? " toward " : " at ") + step.target;
    // Without a target the stick input is shown instead: "Scenario: run Player1 input (0.00, 1.00)
    // for 2.00 s".
    if (step.action == "run" && step.target.empty())
        line += " input (" + seconds(step.input.x) + ", " + seconds(step.input.y) + ")";
    if (step.duration > 0.0f) line += " for " + seconds(step.duration) + " s";
    if (step.amount != 0) line += " amount " + std::to_string(step.amount);
    return line;
}

// Controller and animator each hold an aiming flag, so both are set together; either may be
// absent.
void setAiming(KxCharacter& character, bool aiming) {
    if (KxCharacterController* controller = character.characterController.get()) controller->Aiming = aiming;
    if (Animator* animator = character.charAnimator.get()) animator->setBool("Aiming", aiming);
}

} // namespace

void ScenarioStep::describeFields(TypeBuilder<ScenarioStep, ScenarioStep>& t) {
    t.field("time", &ScenarioStep::time);
    t.field("action", &ScenarioStep::action);
    t.field("actor", &ScenarioStep::actor);
    t.field("target", &ScenarioStep::target);
    t.field("weapon", &ScenarioStep::weapon);
    t.field("input", &ScenarioStep::input);
    t.field("duration", &ScenarioStep::duration);
    t.field("stopDistance", &ScenarioStep::stopDistance);
    t.field("amount", &ScenarioStep::amount);
}

void ScenarioScript::describe(TypeBuilder<ScenarioScript>& t) {
    t.field("actor", &ScenarioScript::actor);
    t.field("steps", &ScenarioScript::steps);
}

// Sorts a copy, so `steps` stays as it was written. The sort is stable: an equip and a fire both
// set for 4 s run in the order of the list.
void ScenarioScript::onStart() {
    startTime_ = time().time;
    schedule_ = steps;
    std::stable_sort(schedule_.begin(), schedule_.end(),
                     [](const ScenarioStep& a, const ScenarioStep& b) { return a.time < b.time; });
}

// Subtracts in double and narrows afterwards, so a large game clock costs the result no precision.
float ScenarioScript::elapsed() const {
    return static_cast<float>(time().time - startTime_);
}

void ScenarioScript::update() {
    // A small margin so that a step due exactly on a frame boundary runs on that frame.
    const float now = elapsed() + 1e-4f;
    // A loop, so a long frame catches up on all steps it passed: with steps at 1, 1 and 4 s and 2
    // s elapsed, the first two run now. It stops at the first step still to come, which needs the
    // sorted order. A failed step is passed too and is not tried again.
    while (nextStep_ < schedule_.size() && schedule_[nextStep_].time <= now) {
        perform(schedule_[nextStep_]);
        ++nextStep_;
    }
    // Drives come after the steps, so a jump or run that began above already reaches the
    // controller on this frame.
    for (Drive& drive : drives_) {
        steer(drive);
        fireStep(drive);
    }
}

// ---- steps ---------------------------------------------------------------------------------

void ScenarioScript::perform(const ScenarioStep& step) {
    const std::string& name = step.actor.empty() ? actor : step.actor;
    std::string problem;
    Drive* drive = driveFor(name);
    if (!drive) {
        problem = "no character named \"" + name + "\"";
    } else if (act(step, *drive, problem)) {
        log().info(describeStep(step, name));
        return;
    }
    // Reached both when the character is not found and when act() refuses; the time shown is the
    // step's own, not the current one.
    log().warning("Scenario step at " + seconds(step.time) + " s (\"" + step.action + "\"): " + problem +
                  "; skipped");
}

bool ScenarioScript::act(const ScenarioStep& step, Drive& drive, std::string& problem) {
    KxCharacter& character = *drive.character;
    KxCharacterController* controller = character.characterController.get();
    KxCharacterInventory* inventory = character.characterInventory.get();
    const double now = time().time;
    const std::string& action = step.action;
    SceneObject* target = step.target.empty() ? nullptr : world().find(step.target);
    // A target that is named but missing fails the step whatever the action, even a jump that
    // would not use it.
    if (!step.target.empty() && !target) {
        problem = "no object named \"" + step.target + "\"";
        return false;
    }
    // The branches below use the controller without a check, so an action that needs one must be
    // listed here.
    const bool moves = action == "run" || action == "jump" || action == "roll";
    if (moves && !controller) {
        problem = "\"" + drive.name + "\" has no character controller";
        return false;
    }
    // The same rule for the inventory, which equip(), throwGrenade() and melee() also dereference
    // unchecked. "damage" is in neither list and works for a character that has neither.
    const bool usesWeapons = action == "equip" || action == "switch" || action == "fire" ||
                             action == "reload" || action == "grenade" || action == "melee";
    if (usesWeapons && !inventory) {
        problem = "\"" + drive.name + "\" has no inventory";
        return false;
    }

    // Only stores the run; steer() carries it out. The end is in game time: a 2 s run begun at 10
    // s ends at 12 s. A new run replaces the one in progress, and one without a duration is over
    // at once.
    if (action == "run") {
        drive.runInput = step.input;
        drive.runTarget = step.target;
        drive.runStopDistance = step.stopDistance;
        drive.runUntil = now + step.duration;
    } else if (action == "jump") {
        // Selects the evade action now; the flag waits for steer(), which passes it on as one
        // frame's press.
        controller->evadeAction = KxCharacterController::EAction::Jump;
        drive.jump = true;
    } else if (action == "roll") {
        controller->evadeAction = KxCharacterController::EAction::Roll;
        drive.roll = true;
    } else if (action == "equip") {
        return equip(step, drive, problem);
    } else if (action == "switch") {
        // A hidden weapon's reload clock stops, and with it the end of the reload that lets the
        // inventory fire again; so a running reload is cancelled first.
        inventory->cancelReload();
        inventory->ChangeWeapon();
    } else if (action == "fire") {
        if (!target) {
            problem = "fire needs a target";
            return false;
        }
        // Keeps the name, not a pointer: fireStep() looks the target up again each frame and so
        // notices when it is gone. Aiming stays on until fireStep() ends the burst.
        drive.fireTarget = step.target;
        drive.fireUntil = now + step.duration;
        setAiming(character, true);
    } else if (action == "reload") {
        inventory->WeaponReload();
    } else if (action == "grenade") {
        return throwGrenade(drive, target, problem);
    } else if (action == "melee") {
        return melee(drive, target, problem);
    } else if (action == "damage") {
        return damage(step.amount, drive, target, problem);
    } else {
        problem = "unknown action";
        return false;
    }
    return true;
}

// An equipped weapon of that name is switched to; otherwise the catalogue's entry is picked
// up, which takes the active slot when every slot is full. A running reload is cancelled first.
bool ScenarioScript::equip(const ScenarioStep& step, Drive& drive, std::string& problem) {
    KxCharacterInventory& inventory = *drive.character->characterInventory;
    inventory.cancelReload(); // as for a switch
    // Held weapons are tried first, so that one already carried is not picked up a second time. A
    // slot may be empty.
    for (size_t slot = 0; slot < inventory.Weapon.size(); ++slot) {
        const KxWeapon* held = inventory.Weapon[slot].get();
        if (held && held->WeaponName == step.weapon) {
            inventory.ChangeToWeapon(static_cast<int>(slot));
            return true;
        }
    }
    const KxWeaponList* catalogue = inventory.WeaponListObject.get();
    if (catalogue) {
        const std::vector<TemplateRef>& entries =
            inventory.AIInventory ? catalogue->AIWeapons : catalogue->weapons;
        // An empty entry is passed over but still counts, because PickupWeapon gets the position
        // in the list: with entry 1 empty and the name at entry 2, it gets 2.
        for (size_t type = 0; type < entries.size(); ++type) {
            const SceneObject* entry = entries[type].get();
            const KxWeapon* weapon = entry ? entry->getComponent<KxWeapon>() : nullptr;
            if (weapon && weapon->WeaponName == step.weapon)
                return inventory.PickupWeapon(static_cast<int>(type)) >= 0;
        }
    }
    problem = "no weapon named \"" + step.weapon + "\" in the weapon list of \"" + drive.name + "\"";
    return false;
}

// The throw animation releases the grenade (its "ThrowG" event) toward the active weapon's
// aim point, so the aim point goes onto the target first.
bool ScenarioScript::throwGrenade(Drive& drive, const SceneObject* target, std::string& problem) {
    KxCharacter& character = *drive.character;
    KxCharacterInventory& inventory = *character.characterInventory;
    Animator* animator = character.charAnimator.get();
    if (!target || !animator) {
        problem = !target ? "grenade needs a target" : "\"" + drive.name + "\" has no animator";
        return false;
    }
    // Needs both a count above zero and a prefab; the count is only read here.
    if (inventory.grenadesCount <= 0 || !inventory.grenadesPrefab) {
        problem = "\"" + drive.name + "\" has no grenades";
        return false;
    }
    aimAt(drive, *target);
    // No turn is longer than 180 degrees, so a limit of 360 makes the model face the target at
    // once.
    turnModelToward(character, standingPoint(*target), 360.0f);
    // Both are set before the trigger, so they already hold when the throw animation starts.
    inventory.isThrowing = true;
    inventory.EnableArmIK(false);
    animator->setTrigger("ThrowG");
    return true;
}

// The blow animation's "MeleeEvent" makes the controller strike with the active melee weapon or
// the secondary one; the script starts the animation facing the target.
bool ScenarioScript::melee(Drive& drive, const SceneObject* target, std::string& problem) {
    KxCharacter& character = *drive.character;
    KxCharacterInventory& inventory = *character.characterInventory;
    Animator* animator = character.charAnimator.get();
    if (!character.characterController || !animator) {
        problem = "\"" + drive.name + "\" has no controller and animator to strike with";
        return false;
    }
    const KxWeapon* active = inventory.activeSlotWeapon();
    // The active weapon strikes if it is a melee weapon (MeleeType 0); with a gun or an empty slot
    // the secondary one does (MeleeType -1), and it must be both active and present.
    const bool secondary = !active || active->Type != KxWeapon::WT::Melee;
    if (secondary && !(inventory.meleeActive && inventory.actualMeleeWeapon)) {
        problem = "\"" + drive.name + "\" has no melee weapon";
        return false;
    }
    if (target) turnModelToward(character, standingPoint(*target), 360.0f);
    animator->setInt("MeleeType", secondary ? -1 : 0);
    animator->setTrigger("MeleeAttack");
    // Shares the fire timer, so a burst waits after a blow: struck at 10 s with a FireRateTimer of
    // 0.5, the next shot comes no earlier than 10.5 s.
    inventory.LastFireTimer = static_cast<float>(time().time);
    return true;
}

// A hit from where the acting character stands, as a shot of its team would land.
bool ScenarioScript::damage(int amount, Drive& drive, SceneObject* target, std::string& problem) {
    // Any KxActor can be hit, not just a character. The attacker's controller is optional: without
    // one, 99 is passed in place of its player number.
    KxActor* victim = target ? target->getComponent<KxActor>() : nullptr;
    if (!victim) {
        problem = target ? "\"" + target->name() + "\" is not an actor" : "damage needs a target";
        return false;
    }
    KxCharacter& attacker = *drive.character;
    const KxCharacterController* controller = attacker.characterController.get();
    const SceneObject* body = attacker.model();
    const Vec3 from = body ? body->node().position() : attacker.node().position();
    victim->ApplyDamage(amount, 0.0f, attacker.team, from, true, 1.0f,
                        controller ? controller->playerNmb : 99);
    return true;
}

// ---- every frame ---------------------------------------------------------------------------

// The frame's input in the input half's order: jump, roll, move, sprint. A running model turns
// toward its way, as the player's stick would turn it.
void ScenarioScript::steer(Drive& drive) {
    KxCharacter* character = drive.character.get();
    KxCharacterController* controller = character ? character->characterController.get() : nullptr;
    const SceneObject* body = character ? character->model() : nullptr;
    if (!controller || !body || character->isDead) return;
    // Zero input is still handed on below, so a driven character is told to stand still once its
    // run is over.
    Vec2 input(0.0f);
    if (time().time < drive.runUntil) {
        input = drive.runInput;
        if (!drive.runTarget.empty()) {
            // Looked up every frame, so the run follows a moving target and replaces the stick
            // input. A target that has gone gives a zero way, which ends the run.
            const SceneObject* goal = world().find(drive.runTarget);
            const Vec3 way = goal ? flat(standingPoint(*goal) - body->node().position()) : Vec3(0.0f);
            if (length(way) > drive.runStopDistance) {
                const Vec3 direction = normalizeOrZero(way);
                input = Vec2(direction.x, direction.z);
            } else {
                input = Vec2(0.0f);
                // Ends the run for good; otherwise it would start again when the target moved off
                // before the duration was up.
                drive.runUntil = 0.0;
            }
        }
    }
    // Near-zero input has no direction to face. Input y maps to world z, so (1, 0) turns the model
    // toward +x.
    if (magnitude(input) > 1e-3f) {
        turnModelToward(*character, body->node().position() + Vec3(input.x, 0.0f, input.y),
                        kTurnSpeed * time().deltaTime);
    }
    controller->jumpInput(drive.jump);
    controller->rollInput(drive.roll);
    // Cleared once handed over, so a press lasts one frame; the next frame passes false.
    drive.jump = drive.roll = false;
    controller->moveWithInput(input.x, input.y);
    controller->sprintInput(false);
}

// Shots at the inventory's rate of fire while the weapon is ready; the burst ends early once
// the target is dead or gone.
void ScenarioScript::fireStep(Drive& drive) {
    // An empty name means no burst is running.
    if (drive.fireTarget.empty()) return;
    KxCharacter* character = drive.character.get();
    const SceneObject* target = world().find(drive.fireTarget);
    if (!character || character->isDead || !target || isDeadCharacter(*target) ||
        time().time >= drive.fireUntil) {
        // Clearing the name makes later frames return at the top, so aiming is lowered once and a
        // later fire step can raise it again.
        drive.fireTarget.clear();
        if (character) setAiming(*character, false);
        return;
    }
    // Repeated each frame, so the aim follows a moving target and a weapon switched to in the
    // middle of a burst gets it too.
    aimAt(drive, *target);
    // The first shot waits until the model faces the target: auto-aim picks what lies ahead.
    if (!turnModelToward(*character, standingPoint(*target), kTurnSpeed * time().deltaTime)) return;
    KxCharacterInventory* inventory = character->characterInventory.get();
    KxWeapon* weapon = inventory ? inventory->activeSlotWeapon() : nullptr;
    // Only this frame's shot is skipped; the burst goes on until fireUntil, so a reload uses up
    // part of its time.
    if (!weapon || !inventory->CanShoot || weapon->Reloading) return;
    const float now = static_cast<float>(time().time);
    // With a FireRateTimer of 0.25 and the last shot at 3 s, a frame at 3.1 s waits and one at
    // 3.25 s fires.
    if (now - inventory->LastFireTimer < inventory->FireRateTimer) return;
    inventory->LastFireTimer = now;
    if (weapon->Type == KxWeapon::WT::Melee) {
        weapon->AttackMelee(true);
    } else {
        weapon->Shoot();
    }
}

// Reuses a Drive while its character exists, so a run and a burst can overlap on one character.
// Otherwise the name is looked up again and a new Drive is added; the old one stays in the list,
// where its empty reference makes steer() and fireStep() skip it. The pointer holds only until the
// next call, since push_back may move the elements.
ScenarioScript::Drive* ScenarioScript::driveFor(const std::string& name) {
    for (Drive& drive : drives_) {
        if (drive.name == name && drive.character) return &drive;
    }
    SceneObject* object = world().find(name);
    KxCharacter* character = object ? object->getComponent<KxCharacter>() : nullptr;
    if (!character) return nullptr;
    Drive drive;
    drive.name = name;
    drive.character = character;
    drives_.push_back(drive);
    return &drives_.back();
}

// A player's aim point is its controller's AimFinalPos, which the inventory hands to every weapon
// it equips; one is created for a character that has none.
void ScenarioScript::aimAt(Drive& drive, const SceneObject& target) {
    KxCharacter& character = *drive.character;
    KxCharacterController* controller = character.characterController.get();
    SceneObject* aim =
        controller && controller->AimFinalPos ? controller->AimFinalPos.get() : drive.aimPoint.get();
    if (!aim) {
        aim = &world().createObject(drive.name + " Aim");
        drive.aimPoint = aim->ref();
        // Shared with the controller, so the next call finds it there; drive.aimPoint serves a
        // character without a controller.
        if (controller) controller->AimFinalPos = aim->ref();
    }
    // With the target's feet at height 0.5 the aim point lies at 1.7.
    aim->node().setPosition(standingPoint(target) + Vec3(0.0f, kAimHeight, 0.0f));
    KxCharacterInventory* inventory = character.characterInventory.get();
    if (KxWeapon* weapon = inventory ? inventory->activeSlotWeapon() : nullptr)
        weapon->ShootTarget = aim->ref();
}

bool ScenarioScript::turnModelToward(KxCharacter& character, const Vec3& point, float maxDegrees) {
    SceneObject* body = character.model();
    if (!body) return false;
    const Vec3 way = flat(point - body->node().position());
    // Standing on the point leaves no direction to normalize; it counts as facing, so a shooter
    // there is not held back.
    if (length(way) < 1e-3f) return true;
    Node& place = body->node();
    place.setRotation(rotateTowards(place.rotation(), lookRotation(normalize(way), kUp), maxDegrees));
    // Measured after this frame's turn. At 540 degrees per second and 0.02 s frames a turn is 10.8
    // degrees: a target 25 degrees off is at 14.2, then 3.4, and within the tolerance on the third
    // frame.
    return angle(place.forward(), way) <= kFacingTolerance;
}

} // namespace kx
