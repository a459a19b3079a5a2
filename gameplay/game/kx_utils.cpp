/*
 * Holds helpers that keep no state of their own: spawning a template under a parent, building a
 * player's input names and formatting a timer.
 */
#include "gameplay/game/kx_utils.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "gameplay/game/kx_player_settings.h"

#include <cmath>
#include <cstdio>

namespace kx {

using namespace engine;

namespace {

constexpr double kSecondsPerMinute = 60.0;

// `value` (a whole number >= 0) with at least two digits. Printed from the double so that
// huge timers cannot overflow an integer.
std::string twoDigits(double value) {
    char text[64];
    // Pads 7 to "07" and prints 125 in full. The largest float in minutes has 37 digits, which
    // fits the buffer.
    std::snprintf(text, sizeof text, "%02.0f", value);
    return text;
}

} // namespace

SceneObject* KxUtils::InstantiateActor(World& world, const TemplateRef& actor, Vec3 pos, Quat rot,
                                       const std::string& name, SceneObject* parent) {
    if (!actor) return nullptr;
    InstantiateOptions options;
    options.parent = parent;
    options.position = pos;
    options.rotation = rot;
    options.name = name;
    return world.instantiate(actor, options);
}

std::vector<std::string> KxUtils::SetMultiplayerInputs(Log& log, int playerNmb,
                                                       const KxPlayerSettings& playerSettings,
                                                       std::vector<std::string> playerCtrlMap) {
    const std::vector<std::string>& names = playerSettings.playerCtrlMap;
    // Player 1 uses the plain names; the map passed in is then ignored.
    if (playerNmb < 2) return names;
    if (playerCtrlMap.size() < names.size()) {
        log.warning("SetMultiplayerInputs: the input map of player " + std::to_string(playerNmb) + " has " +
                    std::to_string(playerCtrlMap.size()) + " entries, fewer than the settings' " +
                    std::to_string(names.size()) + "; it was extended");
        // The loop below writes one entry per settings name, so the map must be at least that
        // long. A longer map keeps its extra entries unchanged.
        playerCtrlMap.resize(names.size());
    }
    const std::string suffix = std::to_string(playerNmb);
    for (size_t i = 0; i < names.size(); ++i)
        playerCtrlMap[i] = names[i] + suffix;
    return playerCtrlMap;
}

std::string KxUtils::floatToTimerString(float timer) {
    // Negative, infinite and NaN timers all show as 00:00.
    const double seconds = std::isfinite(timer) && timer > 0.0f ? static_cast<double>(timer) : 0.0;
    const double minutes = std::floor(seconds / kSecondsPerMinute);
    // Rounded down, so 125.9 gives 02:05 and 59.9 gives 00:59, never 00:60.
    const double rest = std::floor(std::fmod(seconds, kSecondsPerMinute));
    return twoDigits(minutes) + ":" + twoDigits(rest);
}

} // namespace kx
