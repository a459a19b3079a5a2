#include "editor/scene_validation.h"

#include "engine/scene/world.h"

#include <vector>

namespace kx::editor {

namespace {
std::unique_ptr<engine::World> quietWorld(const std::string& contentRoot) {
    auto world = std::make_unique<engine::World>(contentRoot);
    world->log().setConsoleEnabled(false);
    return world;
}
} // namespace

SceneValidator::SceneValidator(std::string contentRoot)
    : contentRoot_(std::move(contentRoot)), world_(quietWorld(contentRoot_)) {}

SceneValidator::~SceneValidator() = default;

std::optional<engine::ContentError> SceneValidator::check(const std::string& scenePath,
                                                          const nlohmann::ordered_json& scene) {
    const nlohmann::json loaded(scene);
    if (!checkIn(*world_, scenePath, loaded)) return std::nullopt;
    // The scratch world remembers templates that failed and then names them more briefly than a
    // first load does; a fresh world gives the message a game start would print, and replaces
    // the scratch world so the failure is not remembered.
    world_ = quietWorld(contentRoot_);
    return checkIn(*world_, scenePath, loaded);
}

std::optional<engine::ContentError>
SceneValidator::checkIn(engine::World& world, const std::string& scenePath, const nlohmann::json& scene) {
    std::vector<engine::SceneObject*> roots;
    nlohmann::json settings;
    if (world.content().loadSceneTemplatesFromJson(scenePath, scene, roots, settings)) {
        for (engine::SceneObject* root : roots)
            world.destroyImmediate(*root);
        return std::nullopt;
    }
    const auto& error = world.content().lastError();
    return error ? *error : engine::ContentError{scenePath, "", "does not load"};
}

} // namespace kx::editor
