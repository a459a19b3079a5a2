/*
 * Connects a character's model object to the character that owns it. Messages and trigger contacts
 * that reach the model are passed through the character reference to the owner, its controller,
 * its AI or its inventory, and most of them do nothing while that reference is unset. The
 * companion getters at the end decide by Type who may react, so Type and character have to be set
 * before messages or contacts can have an effect. The skinned renderers collected at creation are
 * shared by the layer and colour setters. Trigger contacts also keep the player's current device,
 * pickup and vehicle up to date.
 */
#include "gameplay/actors/kx_actor_utils.h"

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/camera_hud/kx_top_down_camera.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/vehicles/kx_vehicle.h"
#include "gameplay/world/kx_environment_zone.h"
#include "gameplay/world/kx_usable_device.h"

namespace kx {

using namespace engine;

void KxActorUtils::describe(TypeBuilder<KxActorUtils>& t) {
    // The names put vehicle before destroyable, whereas KxActor::CHT has destroyable as 4 and
    // vehicle as 5. A plain numeric cast between the two enums would therefore swap these two
    // kinds.
    t.enumField("Type", &KxActorUtils::Type,
                {"player", "enemy", "friendlyAI", "neutralAI", "vehicle", "destroyable"});
    t.field("character", &KxActorUtils::character);
    t.field("team", &KxActorUtils::team);
    t.field("BurnAndFrozenVFXParent", &KxActorUtils::BurnAndFrozenVFXParent);
    t.field("WeaponR", &KxActorUtils::WeaponR);
    t.field("WeaponL", &KxActorUtils::WeaponL);
    t.field("MeshRenderers", &KxActorUtils::MeshRenderers);
    t.field("EarAndEyesPosition", &KxActorUtils::EarAndEyesPosition);
    t.field("charAnimator", &KxActorUtils::charAnimator);
    t.field("useRootMotion", &KxActorUtils::useRootMotion);
    t.field("Audio", &KxActorUtils::Audio);

    t.message("FootStep", &KxActorUtils::FootStep);
    t.message("RollSound", &KxActorUtils::RollSound);
    t.message("CantRotate", &KxActorUtils::CantRotate);
    t.message("CanJump", &KxActorUtils::CanJump);
    t.message("CanAttack", &KxActorUtils::CanAttack);
    t.message("EndRoll", &KxActorUtils::EndRoll);
    t.message("ThrowG", &KxActorUtils::ThrowG);
    t.message("EndThrow", &KxActorUtils::EndThrow);
    t.message(msg::EndMelee, &KxActorUtils::EndMelee);
    t.message(msg::MeleeEvent, &KxActorUtils::MeleeEvent);
    t.message("EndPickup", &KxActorUtils::EndPickup);
    t.message(msg::PlayerTeam, &KxActorUtils::PlayerTeam);
    t.message(msg::BulletPos, &KxActorUtils::BulletPos);
    t.message(msg::ApplyTempMod, &KxActorUtils::ApplyTempMod);
    t.message(msg::ApplyDamage, &KxActorUtils::ApplyDamage);
    t.message(msg::SetNewSpeed, &KxActorUtils::SetNewSpeed);
}

void KxActorUtils::onCreate() {
    // Whatever the described field held before is dropped, so the list holds just the skinned
    // renderers found below this object. Parts without a skin are left out and get neither the
    // layer nor the colour set later.
    MeshRenderers.clear();
    for (MeshRenderer* renderer : object().getComponentsInChildren<MeshRenderer>(true)) {
        if (renderer->skinned) MeshRenderers.emplace_back(renderer);
    }
}

void KxActorUtils::onStart() {
    // A reference is replaced only when this object has such a component; otherwise one assigned
    // beforehand stays in place.
    if (auto* source = getComponent<AudioSource>()) Audio = source;
    if (auto* animator = getComponent<Animator>()) charAnimator = animator;
}

void KxActorUtils::update() {
    // Written on each update, so a change made directly on the animator lasts only until the next
    // one. Switch useRootMotion instead.
    if (Animator* animator = charAnimator.get()) animator->applyRootMotion = useRootMotion;
}

// Null has two meanings for the caller: the model has no KxActorUtils, or it has one whose
// character is not set.
KxCharacter* KxActorUtils::characterOf(const SceneObject& model) {
    const KxActorUtils* utils = model.getComponent<KxActorUtils>();
    return utils ? utils->character.get() : nullptr;
}

void KxActorUtils::SetTagAndLayer() {
    struct TagAndLayer {
        const char* tag;
        const char* layer;
    };
    // Indexed by the numeric value of Type, so the rows must stay in the order player, enemy,
    // friendlyAI, neutralAI, vehicle, destroyable. A new kind needs a row here, or the lookup
    // reads past the end of the table.
    static constexpr TagAndLayer kByType[] = {
        {tag::Player, layer::PlayerCharacter},   {tag::Enemy, layer::Character},
        {tag::AIPlayer, layer::PlayerCharacter}, {tag::AINeutral, layer::Character},
        {tag::Vehicle, layer::Vehicles},         {tag::Destroyable, layer::Objects},
    };
    const TagAndLayer& entry = kByType[static_cast<int>(Type)];
    object().setTag(entry.tag);
    object().setLayer(world().layers().indexOf(entry.layer));
    // Renderers can sit on child objects with layers of their own, so the layer is copied to each.
    // This relies on onCreate having filled the list; called earlier, only the model object itself
    // would change.
    for (const Ref<Renderer>& renderer : MeshRenderers) {
        if (renderer) renderer->object().setLayer(object().layer());
    }
}

std::optional<Color> KxActorUtils::playerColorFor(int mode, int incomingTeam,
                                                  const KxPlayerSettings& settings) {
    // A list shorter than the index gives no colour.
    auto pick = [incomingTeam](const std::vector<Color>& list) -> std::optional<Color> {
        // The negative test comes first because a negative index would pass the size test. With
        // two colours in the list, teams 0 and 1 get one, while -1 and 2 get none.
        if (incomingTeam < 0 || incomingTeam >= static_cast<int>(list.size())) return std::nullopt;
        return list[incomingTeam];
    };
    // Mode 0 ignores the incoming team and uses one colour for the player; modes 1 to 3 use the
    // team as an index into their own list. Modes 0 and 2 also depend on a switch in the settings,
    // and without it the model keeps the colour it has.
    switch (mode) {
    case 0:
        if (settings.useSinglePlayerColor) return settings.singlePlayerColor;
        return std::nullopt;
    case 1:
        return pick(settings.playerColor);
    case 2:
        if (settings.useCoopPlayerColor) return pick(settings.coopPlayerColor);
        return std::nullopt;
    case 3:
        return pick(settings.teamColor);
    default:
        return std::nullopt;
    }
}

void KxActorUtils::SetPlayerColors(int mode, int incomingTeam, const KxPlayerSettings* settings) {
    // Leaving here skips the team update as well, so missing settings or an unknown mode change
    // nothing at all.
    if (!settings || mode < 0 || mode > 3) return;
    // Without a colour the team is still taken over below.
    const std::optional<Color> color = playerColorFor(mode, incomingTeam, *settings);
    if (color) {
        for (const Ref<Renderer>& renderer : MeshRenderers) {
            if (renderer) renderer->material().setColor("_MaskedColorA", *color);
        }
    }
    if (mode >= 1) {
        // The team comes from the owner and not from incomingTeam, which only picks the colour.
        // The owner's team must therefore be up to date before this call. In mode 0 the team stays
        // as it was.
        if (KxCharacter* owner = character.get()) team = owner->team;
    }
}

void KxActorUtils::FootStep(std::string stepType) {
    if (KxCharacter* owner = character.get()) owner->FootStep(stepType);
}

void KxActorUtils::RollSound(std::string SFX) {
    // Unlike the footstep, which the owner handles, this plays on the model's own audio source. An
    // empty name is ignored.
    if (AudioSource* source = Audio.get(); source && !SFX.empty()) source->playOneShot(SFX);
}

void KxActorUtils::CantRotate() {
    // The getter returns null unless Type is player, so the same message on an AI model has no
    // effect.
    if (KxCharacterController* controller = playerController()) controller->CantRotate();
}

void KxActorUtils::CanJump(int Value) {
    if (KxCharacterController* controller = playerController()) controller->CanJump(Value);
}

void KxActorUtils::CanAttack() {
    // The counterpart of the player-only messages: the getter yields nothing for a player, so only
    // an AI character reacts.
    if (KxAIController* brain = aiController()) brain->CanAttack();
}

void KxActorUtils::EndRoll() {
    if (KxCharacterController* controller = playerController()) controller->EndRoll();
}

void KxActorUtils::ThrowG() {
    // Inventory calls are not filtered by Type; an AI character that has an inventory throws
    // through the same path as a player.
    if (KxCharacterInventory* items = inventory()) items->ThrowG();
}

void KxActorUtils::EndThrow() {
    if (KxCharacterInventory* items = inventory()) items->EndThrow();
}

void KxActorUtils::EndMelee() {
    forwardToController(msg::EndMelee);
}

void KxActorUtils::MeleeEvent() {
    forwardToController(msg::MeleeEvent);
}

void KxActorUtils::EndPickup() {
    if (KxCharacterInventory* items = inventory()) items->EndPickup();
}

// Every character kind, friendly and neutral AI included: a melee AI whose blow never ends
// stays frozen in its attack.
void KxActorUtils::forwardToController(const char* name) {
    if (!isCharacterKind()) return;
    // The message goes to the owner's object, not to the model. This class handles the same names,
    // so sending it to the model would bring it back here.
    if (KxCharacter* owner = character.get()) world().send(owner->object(), name, {}, false, this);
}

void KxActorUtils::PlayerTeam(int enTeam) {
    // Only the owner is told; the team field of this component is left alone and follows the owner
    // in SetPlayerColors.
    if (KxCharacter* owner = character.get()) owner->PlayerTeam(enTeam);
}

void KxActorUtils::BulletPos(Vec3 position) {
    if (KxCharacter* owner = character.get()) owner->BulletPos(position);
}

void KxActorUtils::ApplyTempMod(float temperatureMod) {
    if (KxCharacter* owner = character.get()) owner->ApplyTempMod(temperatureMod);
}

// A message hit on the model is passive damage: no hit reaction, no killer, no experience.
void KxActorUtils::ApplyDamage(int damage) {
    if (KxCharacter* owner = character.get()) owner->ApplyDamagePassive(damage);
}

void KxActorUtils::SetNewSpeed(float factor) {
    if (Type != AT::player) return;
    KxCharacter* owner = character.get();
    if (KxCharacterController* controller = owner ? owner->characterController.get() : nullptr) {
        // The factor replaces the previous one and is not multiplied with it: 0.5 followed by 0.8
        // leaves 0.8, not 0.4. Nothing here restores it, so the sender has to send another factor
        // to end the effect.
        controller->m_MoveSpeedSpecialModifier = factor;
    }
}

// ---- trigger contacts ----------------------------------------------------------------------

void KxActorUtils::onTriggerEnter(Collider& other) {
    SceneObject& entered = other.object();
    if (Type == AT::enemy && entered.compareTag(tag::Noise)) {
        // Only enemies react to noise; friendly and neutral AI ignore it. The position passed on
        // is that of the noise object's node, not the point of contact.
        if (KxAIController* brain = aiController()) brain->CheckPlayerNoise(other.node().position());
    } else if (entered.compareTag(tag::EnvZone)) {
        const KxCharacterController* controller = playerController();
        KxTopDownCamera* camera = controller ? controller->CamScript.get() : nullptr;
        const KxEnvironmentZone* zone = entered.getComponent<KxEnvironmentZone>();
        // Non-players have no controller here and so never move a camera. Leaving the zone does
        // not restore the height; it stays until another zone or other code sets it.
        if (camera && zone) camera->TargetHeight = zone->CameraHeight;
    }
}

// A player keeps the first usable device and the first pickup it meets until it leaves one of
// their kind; a device or pickup still touched is taken up again at the next contact step.
void KxActorUtils::onTriggerStay(Collider& other) {
    if (Type != AT::player) return;
    SceneObject& touched = other.object();
    KxCharacterController* controller = playerController();
    KxCharacterInventory* items = inventory();
    if (controller && touched.compareTag(tag::Usable) && !controller->UsableObject) {
        const KxUsableDevice* device = touched.getComponent<KxUsableDevice>();
        // A disabled device is not taken, but as this runs while contact lasts, it is taken once
        // it becomes enabled with the player still touching it.
        if (device && device->IsEnabled) controller->UsableObject = touched.ref();
    } else if (items && touched.compareTag(tag::Pickup) && !items->PickupObj) {
        // Stored before the automatic pickup below, because PickupItem is called without an
        // argument and has to find the item here.
        items->PickupObj = touched.ref();
        // Taken on touch: no pick-up animation, so the player never stops moving.
        if (controller && controller->AutoPickupItems) items->PickupItem();
    } else if (controller && touched.compareTag(tag::Vehicles) && !controller->insideVehicle) {
        // The "Vehicles" trigger hangs below the vehicle's own object.
        const SceneObject* vehicle = touched.node().parentObject();
        // Assigned again on each contact step, so with two vehicles in reach the last one handled
        // wins. A parent without KxVehicle clears the reference.
        controller->vehicleToDrive = vehicle ? vehicle->getComponent<KxVehicle>() : nullptr;
    }
}

// Leaving any device or any pickup clears the one at hand, even when it was another one.
void KxActorUtils::onTriggerExit(Collider& other) {
    if (Type != AT::player) return;
    const SceneObject& left = other.object();
    KxCharacterController* controller = playerController();
    if (controller && left.compareTag(tag::Usable) && controller->UsableObject) {
        controller->UsableObject.reset();
        hideUseHelper();
    }
    KxCharacterInventory* items = inventory();
    if (items && left.compareTag(tag::Pickup) && items->PickupObj) {
        items->PickupObj.reset();
    } else if (controller && left.compareTag(tag::Vehicles) && !controller->insideVehicle) {
        // Skipped while the player is inside, so a trigger exit during the drive does not lose the
        // vehicle being driven.
        controller->vehicleToDrive.reset();
    }
}

// The helper is reached through the owner's HUD, and each link may be missing, for example when
// the actor has no HUD.
void KxActorUtils::hideUseHelper() const {
    const KxCharacter* owner = character.get();
    const KxActorHUD* hud = owner ? owner->actualHUD.get() : nullptr;
    if (SceneObject* helper = hud ? hud->HUDUseHelper.get() : nullptr) helper->setActive(false);
}

// ---- companions ----------------------------------------------------------------------------

KxCharacterController* KxActorUtils::playerController() const {
    const KxCharacter* owner = character.get();
    // Callers use the null result as their test for a player, so loosening the Type check would
    // open the player-only messages and the camera height to other kinds.
    return owner && Type == AT::player ? owner->characterController.get() : nullptr;
}

KxAIController* KxActorUtils::aiController() const {
    const KxCharacter* owner = character.get();
    // The player is excluded explicitly because isCharacterKind alone is not relied on to tell
    // players from AI.
    return owner && isCharacterKind() && Type != AT::player ? owner->AIController.get() : nullptr;
}

KxCharacterInventory* KxActorUtils::inventory() const {
    const KxCharacter* owner = character.get();
    return owner ? owner->characterInventory.get() : nullptr;
}

} // namespace kx
