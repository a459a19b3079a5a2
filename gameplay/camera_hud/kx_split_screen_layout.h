#pragma once

// Where one player's HUD panels go on a split screen, for the HUDs of both the current and the
// older player character (each with its own table). The weapon panel, shrunk by the split scale,
// steps from its base (its position minus the margins) by whole split offsets; the aim cross
// (if any) and the damage flash sit at the centre of the player's part of the screen, in half
// split offsets from the screen's centre, and the flash shrinks to that part. Lengths are the
// canvas units of the HUD template.

#include "engine/core/math.h"

#include <span>

namespace engine {
class SceneObject;
} // namespace engine

namespace kx::hud {

struct SplitPlace {
    int players;
    int player;
    engine::Vec2 panelSteps; // in split offsets
    engine::Vec2 viewCentre; // in half split offsets
    engine::Vec2 flashScale; // of the flash's own scale
};

struct SplitSettings {
    engine::Vec2 splitOff{200.0f, 112.0f};  // canvas units between split-screen parts
    engine::Vec2 splitMargins{10.0f, 0.0f}; // canvas units taken off the weapon panel's position
    float splitScaleFactor = 0.9f;          // of the weapon panel
};

struct SplitParts {
    engine::SceneObject* weaponPanel = nullptr;
    engine::SceneObject* damageFlash = nullptr;
    engine::SceneObject* aimCross = nullptr; // [opt] the older HUD has none
};

// The place of `player` (1 to 4) among `players` in `table`; null when it has none.
const SplitPlace* findSplitPlace(std::span<const SplitPlace> table, int players, int player);

// The weapon panel always shrinks; for 2 to 4 players the aim cross shrinks too and the parts
// of a player the table lists are placed. Returns whether the count splits the screen.
bool layOutSplitScreen(const SplitParts& parts, const SplitSettings& settings,
                       std::span<const SplitPlace> table, int players, int player);

// Steps a shared-screen panel sideways by `offset` per player number above 1.
void stepForPlayer(engine::SceneObject* panel, float offset, int player);

// Switches off the audio listeners below a camera rig: only player 1's camera hears.
void muteListenersBelow(engine::SceneObject* rig);

} // namespace kx::hud
