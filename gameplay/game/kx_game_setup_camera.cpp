// The game director's shared camera and split-screen viewports.

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/camera_hud/kx_top_down_mutiplayer_cam.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/game/kx_utils.h"

#include <array>
#include <optional>

namespace kx {

using namespace engine;

namespace {

// Shows the players either through one shared camera or through each player's own camera in a part
// of the screen, as useSplitScreen decides. CreateCamera finds or creates the shared rig, and
// SetPlayersForCamera then rebuilds playersForCamera and points the living players' controllers at
// its lens. handCameraPlayers only passes on the stored list, so after a death or spawn
// SetPlayersForCamera has to run first. setupPlayerCamera handles one slot, switching its rig off
// or giving it a viewport from the table.
constexpr const char* kSharedCameraName = "MutiplayerCamera";
constexpr float kSharedCameraYaw = 45.0f; // degrees

// Normalised viewport (x, y, width, height; origin bottom-left) of each slot by player count.
struct SplitRow {
    int players;
    std::array<std::optional<Vec4>, KxGameSetup::kPlayerSlots> slots;
};
// There is no row for one player, so a lone player's lens keeps the viewport it already has. An
// empty entry means the slot has no share of the screen at that player count.
const std::array<SplitRow, 3> kSplitRows{{
    {2, {Vec4(0.0f, 0.0f, 0.5f, 1.0f), Vec4(0.5f, 0.0f, 0.5f, 1.0f), std::nullopt, std::nullopt}},
    {3,
     {Vec4(0.0f, 0.5f, 1.0f, 0.5f), Vec4(0.0f, 0.0f, 0.5f, 0.5f), Vec4(0.5f, 0.0f, 0.5f, 0.5f),
      std::nullopt}},
    {4,
     {Vec4(0.0f, 0.5f, 0.5f, 0.5f), Vec4(0.5f, 0.5f, 0.5f, 0.5f), Vec4(0.0f, 0.0f, 0.5f, 0.5f),
      Vec4(0.5f, 0.0f, 0.5f, 0.5f)}},
}};

// The slot indexes the row unchecked and must be 0 to 3. For example, 3 players and slot 2 give
// (0.5, 0, 0.5, 0.5), the bottom right quarter, while 2 players and slot 2 give nothing.
std::optional<Vec4> splitViewport(int players, int slot) {
    for (const SplitRow& row : kSplitRows) {
        if (row.players == players) return row.slots[slot];
    }
    return std::nullopt;
}

} // namespace

// Steps 11 and 12 of a spawn: the player's own rig goes off on a shared screen, or takes its
// part of the screen with split screen.
void KxGameSetup::setupPlayerCamera(int slot) {
    KxCharacterController* controller = playersControllers[slot].get();
    if (!controller) return;
    SceneObject* rig = controller->CamScript ? &controller->CamScript->object() : nullptr;
    if (!useSplitScreen) {
        controller->useCameraPrefab = false;
        if (rig) rig->setActive(false);
        const KxCharacter* character = playerCharacters[slot].get();
        const KxActorHUD* hud = character ? character->actualHUD.get() : nullptr;
        // The flash goes off with the rig, because on a shared screen one player's full-screen
        // object would cover the view of the others.
        if (SceneObject* flash = hud ? hud->HUDDamageFullScreen.get() : nullptr) flash->setActive(false);
        return;
    }
    if (!rig) return;
    rig->setActive(true);
    Camera* lens = rig->getComponentInChildren<Camera>(true);
    const std::optional<Vec4> viewport = splitViewport(actualPlayerCount, slot);
    if (lens && viewport)
        SetCamSplitScreen(lens->object(), viewport->x, viewport->y, viewport->z, viewport->w);
}

// Looks for the lens on the given object itself, not on its children, which is why
// setupPlayerCamera passes the lens's own object instead of the rig.
void KxGameSetup::SetCamSplitScreen(SceneObject& camera, float x, float y, float width, float height) {
    if (Camera* lens = camera.getComponent<Camera>()) lens->viewport = Vec4(x, y, width, height);
}

void KxGameSetup::CreateCamera() {
    if (useSplitScreen) return;
    // An existing shared camera is kept, so calling this again refreshes its players and settings
    // without creating a second rig.
    if (!actualCameraScript) {
        const KxPlayerSettings* settings = playerSettings.get();
        SceneObject* rig =
            settings ? KxUtils::InstantiateActor(world(), settings->multiplayerCamera, GetCameraCenter(),
                                                 fromEuler(0.0f, kSharedCameraYaw, 0.0f), kSharedCameraName,
                                                 &object())
                     : nullptr;
        actualCameraScript = rig ? rig->getComponent<KxTopDownMutiplayerCam>() : nullptr;
    }
    // Has to follow the assignment of actualCameraScript, since it takes from there the lens that
    // the controllers receive.
    SetPlayersForCamera();
    KxTopDownMutiplayerCam* camera = actualCameraScript.get();
    if (!camera) return;
    camera->MultiplayerCam(playersForCamera);
    camera->ResetWalls();
    camera->targetHeightVariation = targetHeightVariation;
    camera->targetHeightDistanceFactor = targetHeightDistanceFactor;
    camera->targetHeightCorrection = targetHeightCorrection;
    camera->useCameraColisions = useSingleScreenCameraLimits;
}

// The living players, in slot order; with none alive the list stays as it was.
void KxGameSetup::SetPlayersForCamera() {
    if (useSplitScreen) return;
    std::vector<ObjectRef> living;
    for (int n = 0; n < kPlayerSlots; ++n) {
        if (actualPlayerPrefabs[n] && playerCharacters[n] && !slotDead(n))
            living.push_back(actualPlayerPrefabs[n]);
    }
    // Returning here also leaves the controllers untouched, so the camera goes on framing the last
    // players who were alive.
    if (living.empty()) return;
    playersForCamera = std::move(living);
    const KxTopDownMutiplayerCam* camera = actualCameraScript.get();
    const Camera* lens = camera ? camera->object().getComponentInChildren<Camera>(true) : nullptr;
    for (int n = 0; n < kPlayerSlots; ++n) {
        KxCharacterController* controller = playersControllers[n].get();
        if (!controller || slotDead(n)) continue;
        controller->useCameraPrefab = false;
        if (lens) controller->m_Cam = lens->object().ref();
    }
}

void KxGameSetup::handCameraPlayers() {
    if (KxTopDownMutiplayerCam* camera = actualCameraScript.get()) camera->MultiplayerCam(playersForCamera);
}

// The mean position of the living players; the last centre when nobody is alive.
Vec3 KxGameSetup::GetCameraCenter() {
    // Averages the living players: two at (0, 0, 0) and (4, 0, 2) give (2, 0, 1). The count check
    // avoids a division by zero, and before anyone has been counted the result is the origin.
    Vec3 sum(0.0f);
    int count = 0;
    for (int n = 0; n < kPlayerSlots; ++n) {
        const std::optional<Vec3> position = playerPosition(n);
        if (!position || slotDead(n)) continue;
        sum += *position;
        ++count;
    }
    if (count > 0) lastCameraCenter = sum / static_cast<float>(count);
    return lastCameraCenter;
}

} // namespace kx
