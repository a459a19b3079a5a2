#pragma once

// Runs the engine's scene loader on a scene document held in memory, as the game would load it
// from the file, and reports the loader's refusal (file, JSON path, reason) if it would refuse.
// Loads happen in a scratch world that keeps the templates it has built between checks; a
// refusal is confirmed in a fresh world, so its message is the one a game start would print.

#include "engine/content/content_store.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace kx::editor {

class SceneValidator {
public:
    explicit SceneValidator(std::string contentRoot);
    ~SceneValidator();

    // Nullopt when the loader accepts `scene` as the file `scenePath` (content-relative).
    std::optional<engine::ContentError> check(const std::string& scenePath,
                                              const nlohmann::ordered_json& scene);

private:
    std::optional<engine::ContentError> checkIn(engine::World& world, const std::string& scenePath,
                                                const nlohmann::json& scene);
    std::string contentRoot_;
    std::unique_ptr<engine::World> world_;
};

} // namespace kx::editor
