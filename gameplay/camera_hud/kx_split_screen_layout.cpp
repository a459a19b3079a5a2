/*
 * Places one player's HUD panels on a split screen from a table of positions, with small helpers
 * for a shared screen and for camera audio. layOutSplitScreen shrinks the weapon panel and takes
 * its base position before it looks the player up, then moves the parts by that entry. Scales and
 * the flash position are changed relative to what the nodes hold at the call, so a second call on
 * the same HUD would shrink and shift them again.
 */
#include "gameplay/camera_hud/kx_split_screen_layout.h"

#include "engine/audio/audio_listener.h"
#include "engine/scene/scene_object.h"

namespace kx::hud {

using namespace engine;

namespace {

// The flash grows a little past its part of the screen so no seam shows between parts.
constexpr float kSplitFlashOverlap = 1.01f;
constexpr int kMinSplitPlayers = 2;
constexpr int kMaxSplitPlayers = 4;
const Vec3 kSplitAimCrossScale{0.5f, 0.5f, 0.5f};

// Moves a widget's anchored position, keeping its depth.
void placeAt(Node& node, Vec2 position) {
    node.setLocalPosition(Vec3(position, node.localPosition().z));
}

} // namespace

const SplitPlace* findSplitPlace(std::span<const SplitPlace> table, int players, int player) {
    for (const SplitPlace& place : table) {
        if (place.players == players && place.player == player) return &place;
    }
    return nullptr;
}

bool layOutSplitScreen(const SplitParts& parts, const SplitSettings& settings,
                       std::span<const SplitPlace> table, int players, int player) {
    Vec2 base{0.0f};
    if (SceneObject* panel = parts.weaponPanel) {
        panel->node().setLocalScale(panel->node().localScale() * settings.splitScaleFactor);
        base = Vec2(panel->node().localPosition()) - settings.splitMargins;
    }
    // By now the panel is already shrunk: with one player it keeps the new scale but not a new
    // position.
    if (players < kMinSplitPlayers || players > kMaxSplitPlayers) return false;
    if (SceneObject* cross = parts.aimCross) cross->node().setLocalScale(kSplitAimCrossScale);
    const SplitPlace* place = findSplitPlace(table, players, player);
    // A player without an entry still counts as split, with the cross shrunk and nothing moved.
    if (!place) return true;
    // An entry of (-1, 1) with the default offset of 200 by 112 gives (-100, 56).
    const Vec2 viewCentre = place->viewCentre * settings.splitOff * 0.5f;
    if (SceneObject* panel = parts.weaponPanel)
        placeAt(panel->node(), base + place->panelSteps * settings.splitOff);
    if (SceneObject* cross = parts.aimCross) placeAt(cross->node(), viewCentre);
    if (SceneObject* flash = parts.damageFlash) {
        const Vec3 grown = flash->node().localScale() * kSplitFlashOverlap;
        flash->node().setLocalScale(
            Vec3(grown.x * place->flashScale.x, grown.y * place->flashScale.y, grown.z));
        placeAt(flash->node(), Vec2(flash->node().localPosition()) + viewCentre);
    }
    return true;
}

void stepForPlayer(SceneObject* panel, float offset, int player) {
    if (!panel) return;
    const Vec3 at = panel->node().localPosition();
    // With an offset of 70, player 1 stays put and player 3 moves by 140.
    panel->node().setLocalPosition(Vec3(at.x + offset * static_cast<float>(player - 1), at.y, at.z));
}

void muteListenersBelow(SceneObject* rig) {
    if (auto* listener = rig ? rig->getComponentInChildren<AudioListener>(true) : nullptr)
        listener->setEnabled(false);
}

} // namespace kx::hud
