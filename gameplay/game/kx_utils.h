#pragma once

// Small stateless helpers shared across the game: named copies of templates, the player-number
// suffix of the input map, and the "mm:ss" timer text.

#include "engine/core/math.h"
#include "engine/scene/object_ref.h"

#include <string>
#include <vector>

namespace engine {
class Log;
class SceneObject;
class World;
} // namespace engine

namespace kx {

class KxPlayerSettings;

class KxUtils {
public:
    KxUtils() = delete;

    // A copy of `actor` at world position `pos` and rotation `rot`, named `name`, as a child of
    // `parent` (null: at the top of the scene). Null when the template is empty.
    static engine::SceneObject* InstantiateActor(engine::World& world, const engine::TemplateRef& actor,
                                                 engine::Vec3 pos, engine::Quat rot, const std::string& name,
                                                 engine::SceneObject* parent);

    // Player 1 (and "no player") uses the settings' own map. Player n >= 2 gets `playerCtrlMap`
    // with every index of the settings' map set to that name followed by n; entries of
    // `playerCtrlMap` past the settings' map are kept. A list shorter than the settings' map is
    // grown to fit, with one warning.
    static std::vector<std::string> SetMultiplayerInputs(engine::Log& log, int playerNmb,
                                                         const KxPlayerSettings& playerSettings,
                                                         std::vector<std::string> playerCtrlMap);

    // Whole minutes and whole seconds, two digits each at least: 75.9 -> "01:15". A negative or
    // non-finite timer reads "00:00".
    static std::string floatToTimerString(float timer);
};

} // namespace kx
