/*
 * Wires an actor's model, controller, inventory, relay and HUD together, plays its footsteps and
 * carries damage through to death. CreateCharacter finds the relay and the animator on the model,
 * and InitializeCharacterComponents must come after it because the wiring passes hand nodes, team
 * and root motion through them. A hit runs the AI's reaction first and the base class's damage
 * second. Die then leads to PlayerDie, or to AIDie and from there to the destruction of a bot or a
 * humanoid. These steps share LastHitPos, the model and the companion references, which can be
 * null and are tested before use.
 */
#include "gameplay/characters/kx_character.h"

#include "engine/physics/collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/actors/kx_vitals.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/characters/kx_character_ragdoll.h"
#include "gameplay/ik/automatic_foot_ik.h"
#include "gameplay/weapons/kx_blood_splatter.h"
#include "gameplay/world/kx_destroy_timer.h"

namespace kx {

using namespace engine;

namespace {
// Projects a point onto the plane y = 0, for directions and positions where height must not count.
Vec3 flat(const Vec3& v) {
    return Vec3(v.x, 0.0f, v.z);
}
} // namespace

void KxCharacter::describe(TypeBuilder<KxCharacter>& t) {
    t.field("useRagdollDeath", &KxCharacter::useRagdollDeath);
    t.field("ragdollForceFactor", &KxCharacter::ragdollForceFactor);
    t.field("ragdollDirection", &KxCharacter::ragdollDirection);
    t.field("FootStepsRate", &KxCharacter::FootStepsRate, engine::atLeast(0));
    t.field("GeneralFootStepsVolume", &KxCharacter::GeneralFootStepsVolume, engine::between(0, 1));
    t.field("Footsteps", &KxCharacter::Footsteps);
    t.field("LastFootStepTime", &KxCharacter::LastFootStepTime);
    t.field("characterController", &KxCharacter::characterController);
    t.field("AIController", &KxCharacter::AIController);
    t.field("characterInventory", &KxCharacter::characterInventory);
    t.field("actualCharUtils", &KxCharacter::actualCharUtils);
    t.field("charAnimator", &KxCharacter::charAnimator);

    // A sender has to use exactly these names, so a renamed method must keep its string.
    t.message(msg::MakeNoise, &KxCharacter::MakeNoise);
    t.message("FootStep", &KxCharacter::FootStep);
    t.message("RollSound", &KxCharacter::RollSound);
    t.message("SpawnTeleportFX", &KxCharacter::SpawnTeleportFX);
    t.message("DestroyHUD", &KxCharacter::DestroyHUD);
    t.message("AIUpdatePlayerCount", &KxCharacter::AIUpdatePlayerCount);
}

// ---- creation ------------------------------------------------------------------------------

void KxCharacter::onCreate() {
    KxActor::onCreate();
    if (!useRagdollDeath) return;
    // The ragdoll sits on the model, not on the actor's object, because HumanoidDestruction and
    // PlayerDie look for it there. It needs the base creation above to have run, since model() is
    // read afterwards.
    if (SceneObject* body = model()) body->addComponent<KxCharacterRagdoll>();
}

void KxCharacter::CreateCharacter() {
    KxActor::CreateCharacter();
    SceneObject* body = model();
    if (!body) return;
    KxActorUtils* utils = body->getComponent<KxActorUtils>();
    actualCharUtils = utils;
    if (!utils) log().warning("Character doesn´t have KxActorUtils Component, will not work properly");
    charAnimator = body->getComponent<Animator>();
    if (!charAnimator) log().warning("Character doesn´t have Animator Component, will not work properly");
    // Without the relay the animator is still kept, but the model gets no type and hands over no
    // renderers or effects parent.
    if (!utils) return;
    utils->character = this;
    // The relay has its own enumeration, so the values are matched one by one. A type not listed
    // here leaves the relay's own setting alone.
    switch (type) {
    case CHT::player:
        utils->Type = KxActorUtils::AT::player;
        break;
    case CHT::enemy:
        utils->Type = KxActorUtils::AT::enemy;
        break;
    case CHT::friendlyAI:
        utils->Type = KxActorUtils::AT::friendlyAI;
        break;
    case CHT::neutralAI:
        utils->Type = KxActorUtils::AT::neutralAI;
        break;
    default:
        break;
    }
    MeshRenderers = utils->MeshRenderers;
    BurnAndFrozenVFXParent = utils->BurnAndFrozenVFXParent;
}

void KxCharacter::InitializeCharacterComponents() {
    KxActor::InitializeCharacterComponents();
    // A type that is neither the player nor an AI kind gets only the base class's set-up.
    if (type == CHT::player) {
        initializePlayer();
    } else if (isAIKind()) {
        initializeAI();
    }
}

void KxCharacter::initializePlayer() {
    characterController = getComponent<KxCharacterController>();
    characterInventory = getComponent<KxCharacterInventory>();
    // The HUD learns its owner before the inventory and the controller are set up. Unlike for an
    // AI, InitializeHUD is not called here.
    if (KxActorHUD* hud = actualHUD.get()) {
        hud->character = this;
        hud->characterInventory = characterInventory;
        hud->charController = characterController;
    }
    KxCharacterController* controller = characterController.get();
    wireCompanions(controller, &KxCharacterInventory::InitializeInventory,
                   controller && controller->useRootMotion);
}

void KxCharacter::initializeAI() {
    AIController = getComponent<KxAIController>();
    characterInventory = getComponent<KxCharacterInventory>();
    if (KxActorHUD* hud = actualHUD.get()) {
        hud->character = this;
        hud->characterInventory = characterInventory;
        // Runs after the references above are set, so the HUD can already reach its character and
        // inventory.
        hud->InitializeHUD();
    }
    KxAIController* brain = AIController.get();
    // A missing controller counts as no root motion. The member pointer is the only difference in
    // how the two kinds set up their inventory.
    wireCompanions(brain, &KxCharacterInventory::InitializeAIInventory, brain && brain->useRootmotion);
}

// The steps a player and an AI share once the HUD knows its owner: hand nodes, the controller's
// character and model, the inventory, the relay's team, tag and layer, the controller's own set-up
// and the animation controller.
template <class Controller>
void KxCharacter::wireCompanions(Controller* controller, void (KxCharacterInventory::*initializeInventory)(),
                                 bool usesRootMotion) {
    KxCharacterInventory* inventory = characterInventory.get();
    KxActorUtils* utils = actualCharUtils.get();
    if (inventory && utils) {
        // The hand nodes must be in place before the inventory's own initialisation runs below.
        inventory->WeaponR = utils->WeaponR;
        inventory->WeaponL = utils->WeaponL;
    }
    if (controller) {
        controller->character = this;
        controller->controlledCharacter = actualActorPrefab;
    }
    if (inventory) (inventory->*initializeInventory)();
    if (utils) {
        utils->team = team;
        utils->SetTagAndLayer();
    }
    // Comes after the inventory and the relay so that the controller's set-up finds both ready,
    // along with the character and model assigned above.
    if (controller) controller->InitializeController();
    chooseAnimController(usesRootMotion);
}

void KxCharacter::chooseAnimController(bool usesRootMotion) {
    SceneObject* body = model();
    Animator* animator = body ? body->getComponent<Animator>() : nullptr;
    if (!animator) return;
    if (KxActorUtils* utils = actualCharUtils.get()) {
        // The relay and the animator get the same root motion setting, and both have to change
        // together.
        utils->charAnimator = animator;
        utils->useRootMotion = usesRootMotion;
    }
    animator->applyRootMotion = usesRootMotion;
    if (!overrideAnimController) return;
    // The animation controller must fit the motion mode. If the fitting one is not set, the
    // animator keeps the one it has and does not take the other kind.
    if (actorAnimController && !usesRootMotion) {
        animator->setController(actorAnimController);
    } else if (actorRootMotionAnimController && usesRootMotion) {
        animator->setController(actorRootMotionAnimController);
    }
}

// ---- footsteps and sounds -------------------------------------------------------------------

void KxCharacter::FootStep(std::string stepType) {
    // Other step types are dropped here, before dueFootstep is handed the last step time and the
    // random generator.
    if (stepType != "Rifle" && !stepType.empty()) return;
    const std::string* due = vitals::dueFootstep(Footsteps, static_cast<float>(time().time), FootStepsRate,
                                                 LastFootStepTime, random());
    if (!due) return;
    const std::string& clip = *due;
    float volume = 1.0f;
    // The volume follows the animator's speed: a "Speed" of 0.8 and a general volume of 0.5 give
    // 0.4, which aiming halves to 0.2, and the noise below becomes 2. Without an animator the
    // volume stays at 1.
    if (Animator* animator = charAnimator.get())
        volume = animator->getFloat("Speed") * GeneralFootStepsVolume;
    if (type == CHT::player) {
        if (KxCharacterController* controller = characterController.get(); controller && controller->Aiming) {
            volume *= 0.5f;
        }
    }
    if (AudioSource* source = Audio.get()) source->playOneShot(clip, volume);
    // Set even when there is no audio source, so a step can make noise without being played.
    actualNoise = volume * 10.0f;
}

void KxCharacter::RollSound(std::string SFX) {
    if (AudioSource* source = Audio.get(); source && !SFX.empty()) source->playOneShot(SFX);
}

void KxCharacter::SetPlayerColors(int mode, int colorTeam, const KxPlayerSettings* playerSettings) {
    if (!changeColorsInMultiplayer) return;
    if (KxActorUtils* utils = actualCharUtils.get()) utils->SetPlayerColors(mode, colorTeam, playerSettings);
}

void KxCharacter::AIUpdatePlayerCount() {
    // Characters that AIDie has untagged are no longer reached by this.
    for (SceneObject* enemy : world().findAllWithTag(tag::Enemy))
        world().send(*enemy, msg::FindPlayers, {}, false, this);
}

void KxCharacter::DestroyHUD() {
    if (KxCharacterInventory* inventory = characterInventory.get()) {
        // The weapon's updateHUD goes off before the panels are destroyed, so that it does not go
        // on updating widgets that are gone.
        if (KxWeapon* weapon = inventory->activeSlotWeapon()) weapon->updateHUD = false;
    }
    KxActorHUD* hud = actualHUD.get();
    if (!hud) return;
    // The panels are found by walking up from a known child, one level from the flash and two from
    // the weapon picture. A different nesting in the HUD template would make this destroy other
    // objects.
    if (SceneObject* flash = hud->HUDDamageFullScreen.get()) {
        if (SceneObject* panel = flash->node().parentObject()) world().destroy(*panel);
    }
    if (SceneObject* picture = hud->HUDWeaponPicture.get()) {
        SceneObject* parent = picture->node().parentObject();
        if (SceneObject* panel = parent ? parent->node().parentObject() : nullptr) world().destroy(*panel);
    }
}

// ---- damage --------------------------------------------------------------------------------

void KxCharacter::ApplyDamagePassive(int damage) {
    // Damage without a hit: there is no reaction, team or position. At 0 health or below the
    // character dies with temperatureDeath set, which leaves out the ragdoll push and the death
    // effect, and with addXP off.
    if (isDead || !canBeDamaged) return;
    SetHealth(ActualHealth - damage);
    startDamageFlash();
    if (ActualHealth <= 0) {
        detachSplatter();
        Die(true, false);
    }
}

void KxCharacter::ApplyDamage(int Damage, float temperatureMod, int enTeam, Vec3 bulletPosition, bool useVFX,
                              float hitForce, int plyrNmb) {
    // Runs before the damage is applied, so the hit that kills still gets its reaction. After the
    // base call the health could already be 0.
    if (canBeDamaged && ActualHealth > 0 && isAIKind()) hitReaction(bulletPosition, useVFX);
    KxActor::ApplyDamage(Damage, temperatureMod, enTeam, bulletPosition, useVFX, hitForce, plyrNmb);
}

void KxCharacter::hitReaction(Vec3 bulletPosition, bool useVFX) {
    KxCharacterInventory* inventory = characterInventory.get();
    KxAIController* brain = AIController.get();
    SceneObject* body = model();
    if (inventory) inventory->EnableArmIK(false);
    if (inventory && brain) {
        KxWeapon* weapon = inventory->actualWeapon.get();
        // Only an AI holding a melee weapon loses canAttack through a hit.
        if (weapon && weapon->Type == KxWeapon::WT::Melee) brain->canAttack = false;
    }
    Animator* animator = charAnimator.get();
    if (body && animator) {
        const Vec3 d = flat(bulletPosition) - body->node().position();
        if (brain && brain->type == KxAIController::enemyType::Bot) {
            // For a model at the origin that faces +z, a bullet at (0, 1, 3) gives a dot product
            // of 3 and "Side" 1; a bullet from behind gives 0.
            animator->setInt("Side", dot(body->node().forward(), d) > 0.0f ? 1 : 0);
        }
        animator->setTrigger("Hit");
        animator->setInt("Type", random().range(0, brain ? brain->hitAnimsMaxTypes : 1));
    }
    // A hit AI that has a possible target drops its path and takes up the chase, even if that
    // first target no longer exists. An AI with towerDefenseAI set keeps its path and state.
    if (brain && !brain->existingPossibleTargets.empty() && !brain->towerDefenseAI) {
        if (NavAgent* agent = brain->agent.get()) agent->resetPath();
        // A first target destroyed since it was listed gives no position to check.
        if (SceneObject* target = brain->existingPossibleTargets.front().get()) {
            brain->CheckPlayerNoise(target->node().position());
        }
        brain->actualState = KxAIController::AIState::ChasingPlayer;
    }
    if (brain && brain->stopIfGetHit) {
        if (NavAgent* agent = brain->agent.get()) agent->setVelocity(Vec3(0.0f));
    }
    if (useVFX) {
        if (KxBloodSplatter* splatter = actualSplatVFX.get()) {
            splatter->node().lookAt(flat(bulletPosition));
            splatter->Splat();
        }
    }
}

// ---- death ---------------------------------------------------------------------------------

void KxCharacter::Die(bool temperatureDeath, bool addXP) {
    // Keeps a character that is already dead from sending its death messages and destroying its
    // components a second time.
    if (isDead) return;
    KxActor::Die(false, addXP);
    SceneObject* body = model();
    // A walker's legs hang from a body part of the model: the agent owns the model's own node.
    if (AutomaticFootIK* legs = body ? body->getComponentInChildren<AutomaticFootIK>() : nullptr) {
        log().info("found!");
        legs->InitiateRagdoll();
    }
    if (!isAIKind()) {
        PlayerDie(temperatureDeath);
        return;
    }
    AIDie(temperatureDeath);
    // AIDie has cleared the tag of the actor's own object; the model carries a tag of its own.
    if (body) body->setTag(tag::Untagged);
}

void KxCharacter::showExplosiveDeath() {
    SceneObject* effect = actualExplosiveDeathVFX.get();
    SceneObject* body = model();
    if (!effect || !body) return;
    effect->node().setPositionAndRotation(body->node().position(), body->node().rotation());
    // The effect is placed and switched on before it is sent the force point, which lies 1.5 m
    // above the last hit.
    effect->setActive(true);
    world().send(*effect, msg::SetExplosiveForce, LastHitPos + Vec3(0.0f, 1.5f, 0.0f), false, this);
}

void KxCharacter::showDeathEffect(float height) {
    SceneObject* effect = actualDeathVFX.get();
    SceneObject* body = model();
    if (!effect || !body) return;
    const Vec3 ground = flat(body->node().position());
    // The effect is turned while it stands at ground height and lifted afterwards, so the lift
    // does not tilt it.
    effect->node().setPosition(ground);
    effect->node().lookAt(LastHitPos); // a hit at the same spot keeps the rotation
    effect->node().setPosition(Vec3(ground.x, height, ground.z));
    effect->setActive(true);
    for (ParticleSystem* particles : effect->getComponentsInChildren<ParticleSystem>(true))
        particles->play();
}

void KxCharacter::AIDie(bool temperatureDeath) {
    KxCharacterInventory* inventory = characterInventory.get();
    if (inventory) inventory->EnableArmIK(false);
    sendMessageUpwards(msg::EnemyDead);
    if (KxWeapon* weapon = inventory ? inventory->actualWeapon.get() : nullptr) {
        MeshRenderer* mesh = nullptr;
        // Takes the first renderer that is not skinned and falls back on the first skinned one:
        // for a skinned and then a plain renderer the plain one wins. Only that one object changes
        // its layer.
        for (MeshRenderer* renderer : weapon->object().getComponentsInChildren<MeshRenderer>(true)) {
            if (!renderer->skinned) {
                mesh = renderer;
                break;
            }
            if (!mesh) mesh = renderer;
        }
        if (mesh) mesh->object().setLayer(0);
    }
    object().setTag(tag::Untagged);
    SceneObject* body = model();
    const Vec3 hitDirection = body ? LastHitPos - body->node().position() : Vec3(0.0f);
    if (explosiveDeath) showExplosiveDeath();
    KxAIController* brain = AIController.get();
    if (brain && brain->type == KxAIController::enemyType::Bot) {
        BotDestruction(hitDirection);
    } else {
        HumanoidDestruction(temperatureDeath);
    }
}

void KxCharacter::HumanoidDestruction(bool temperatureDeath) {
    if (KxAIController* brain = AIController.get()) {
        brain->actualState = KxAIController::AIState::Dead;
        // With the mover off, the body kinematic and the agent destroyed, these three no longer
        // move the model when the ragdoll takes over.
        if (CharacterMover* mover = brain->AIController.get()) mover->setEnabled(false);
        if (RigidBody* rigidBody = brain->AIRigidBody.get()) rigidBody->setKinematic(true);
        if (NavAgent* agent = brain->agent.get()) world().destroy(*agent);
    }
    if (Animator* animator = charAnimator.get()) animator->setBool("Dead", true);
    SceneObject* body = model();
    if (useRagdollDeath && body) {
        if (KxCharacterRagdoll* ragdoll = body->getComponent<KxCharacterRagdoll>()) {
            ragdoll->ActivateRagdoll();
            const Vec3 from = LastHitPos + Vec3(0.0f, 1.6f, 0.0f);
            // The direction is not normalized, so a more distant hit pushes harder. With the model
            // at the origin and the hit at (0, 0, 2) it is (0, -0.1, -2), before the force factor
            // and a random 0.8 to 1.2.
            ragdollDirection = ((body->node().position() + Vec3(0.0f, 1.5f, 0.0f)) - from) *
                               ragdollForceFactor * random().range(0.8f, 1.2f);
            // After a temperature death the ragdoll is active but gets no push, so the body simply
            // collapses.
            if (!temperatureDeath) ragdoll->SetForceToRagdoll(from, ragdollDirection, BurnAndFrozenVFXParent);
        }
    }
    if (explosiveDeath && actualExplosiveDeathVFX) {
        showExplosiveDeath();
        world().destroy(object());
    } else if (!temperatureDeath) {
        showDeathEffect(deathVFXHeightOffset);
    }
}

void KxCharacter::BotDestruction(Vec3 hitDir) {
    if (KxAIController* brain = AIController.get()) {
        // A bot loses these components for good, where a humanoid's mover and rigid body are only
        // put out of action. From here on physics moves the wreck through its "Root" child.
        if (RigidBody* rigidBody = brain->AIRigidBody.get()) world().destroy(*rigidBody);
        if (CharacterMover* mover = brain->AIController.get()) world().destroy(*mover);
        if (NavAgent* agent = brain->agent.get()) world().destroy(*agent);
    }
    // Stops the animator from posing the parts that physics takes over below.
    if (Animator* animator = charAnimator.get()) animator->setEnabled(false);
    SceneObject* body = model();
    // The living capsule goes with the mover it stood for; left behind it would hold the wreck
    // as fixed geometry around its own "Root".
    if (body) {
        for (Collider* collider : body->getComponents<Collider>()) {
            // Triggers stay on the model; only solid colliders are removed.
            if (!collider->isTrigger) world().destroy(*collider);
        }
    }
    if (SceneObject* root = body ? body->node().findChild("Root") : nullptr) {
        if (auto* sphere = root->getComponent<SphereCollider>()) sphere->setEnabled(true);
        if (auto* rigidBody = root->getComponent<RigidBody>()) {
            rigidBody->setKinematic(false);
            // hitDir points from the model to the hit, so the negative factor pushes the wreck
            // away from it. A hit 2 m away along +x gives an impulse of -20 along x.
            rigidBody->addForce(hitDir * -10.0f, ForceMode::Impulse);
        }
    }
    if (DestroyOnDead) {
        SceneObject* ranged = node().findChild("Ranged Enemy");
        // The child carries its own enemy tag and would still be found by it as long as the object
        // exists.
        if (ranged && ranged->compareTag(tag::Enemy)) ranged->setTag(tag::Untagged);
        if (auto* timer = getComponent<KxDestroyTimer>()) timer->setEnabled(true);
    }
    object().setName(object().name() + "_DEAD");
    // A robot reports its death twice; counters answer both.
    sendMessageUpwards(msg::EnemyDead);
}

void KxCharacter::PlayerDie(bool temperatureDeath) {
    KxCharacterController* controller = characterController.get();
    KxCharacterInventory* inventory = characterInventory.get();
    SceneObject* body = model();
    // The info is saved first, while the weapon, the HUD and the controller are still intact.
    if (controller) controller->SavePlayerInfo(true);
    if (inventory) inventory->EnableArmIK(false);
    if (Animator* animator = charAnimator.get()) animator->setBool("Dead", true);
    if (KxWeapon* weapon = inventory ? inventory->actualWeapon.get() : nullptr) weapon->TurnOffLaser();
    if (body) {
        // A kinematic body without an active collider neither falls nor blocks others while the
        // model stays in the scene.
        if (auto* rigidBody = body->getComponent<RigidBody>()) rigidBody->setKinematic(true);
        if (auto* collider = body->getComponent<Collider>()) collider->setEnabled(false);
        // Cleared before the enemies are told below to look for players again, so a search by tag
        // no longer finds this model.
        body->setTag(tag::Untagged);
    }
    if (controller) {
        if (Renderer* marker = controller->currentPlayerSelection.get()) marker->setEnabled(false);
    }
    if (actualHUD) DestroyHUD();

    // Read while the controller still exists. Inside a vehicle there is neither a ragdoll push nor
    // the plain death effect.
    const bool inVehicle = controller && controller->insideVehicle;
    if (useRagdollDeath && !inVehicle && body) {
        // A hit at the model's own position gives no direction, hence no push.
        ragdollDirection = normalizeOrZero(body->node().position() - LastHitPos);
        KxCharacterRagdoll* ragdoll = body->getComponent<KxCharacterRagdoll>();
        if (!temperatureDeath && ragdoll) {
            // The direction has length 1, so the force stays between 0.8 and 1.2 times
            // ragdollForceFactor however far away the hit was, unlike in HumanoidDestruction.
            const Vec3 force = ragdollDirection * ragdollForceFactor * random().range(0.8f, 1.2f);
            if (ragdollDirection != Vec3(0.0f)) {
                ragdoll->SetForceToRagdoll(LastHitPos + Vec3(0.0f, 1.5f, 0.0f), force,
                                           BurnAndFrozenVFXParent);
            }
        }
    }
    // Needs the player number from the controller, so it has to be sent before the controller is
    // destroyed below.
    if (controller) sendMessageUpwards(msg::PlayerDied, controller->playerNmb);
    sendMessageUpwards(msg::NewFrag, enemyTeam);
    AIUpdatePlayerCount();
    if (explosiveDeath && actualExplosiveDeathVFX) {
        showExplosiveDeath();
    } else if (!inVehicle && !temperatureDeath) {
        // A player's effect has a fixed height just above y = 0 and does not use
        // deathVFXHeightOffset.
        showDeathEffect(0.05f);
    }
    AIUpdatePlayerCount();
    // Destroyed last because the steps above still read the controller. The model itself stays,
    // but without its relay KxTopDownMutiplayerCam leaves it out the next time MultiplayerCam
    // collects the players.
    if (controller) world().destroy(*controller);
    if (body) {
        if (auto* utils = body->getComponent<KxActorUtils>()) world().destroy(*utils);
        if (auto* collider = body->getComponent<Collider>()) world().destroy(*collider);
    }
}

} // namespace kx
