#pragma once

// Scenes by name and by build index. Loads happen at the end of the frame that asks for them
// (or, in the background, a few frames later); objects not kept across loads are destroyed.

#include "engine/scene/object_ref.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;

// A background load; done once the scene has replaced the previous one.
struct SceneLoadOperation {
    std::string sceneName;
    int framesLeft = 0;
    bool done = false;
    float progress() const { return done ? 1.0f : 0.9f; }
};

class SceneManager {
public:
    explicit SceneManager(World& world);

    // Scene files live at "scenes/<name>.json".
    static std::string scenePath(const std::string& name);

    const std::vector<std::string>& buildList() const;
    int buildIndexOf(const std::string& name) const; // -1 when not in the build list
    int sceneCount() const { return static_cast<int>(buildList().size()); }

    // Deferred to the end of this frame. An unknown index or a missing scene logs an error and
    // keeps the current scene. Later requests in the same frame replace earlier ones.
    void loadScene(const std::string& name);
    void loadScene(int buildIndex);
    std::shared_ptr<SceneLoadOperation> loadSceneAsync(const std::string& name, int frames = 2);
    // Loads now, outside the frame loop (start-up, tests). Returns false when the scene is broken.
    bool loadSceneNow(const std::string& name);
    // Loads a scene file's JSON held in memory (the editor's document) as the scene `name`, now.
    // `roots`, when given, receives the scene's top-level objects in file order.
    bool loadSceneNow(const std::string& name, const nlohmann::json& scene,
                      std::vector<ObjectRef>* roots = nullptr);

    const std::string& activeSceneName() const { return activeName_; }
    int activeSceneIndex() const { return buildIndexOf(activeName_); }
    // The "settings" object of the active scene file (navigation build settings and the like).
    const nlohmann::json& activeSceneSettings() const { return activeSettings_; }
    bool loadPending() const { return pending_.has_value() || !background_.empty(); }

    // Called by the world at the end of each frame.
    void processPendingLoad();

private:
    // `scene`: the file's JSON when held in memory, else null to read scenes/<name>.json.
    bool performLoad(const std::string& name, const nlohmann::json* scene = nullptr,
                     std::vector<ObjectRef>* roots = nullptr);

    World& world_; // non-owning: the world owns its scene manager
    std::string activeName_;
    nlohmann::json activeSettings_ = nlohmann::json::object();
    std::optional<std::string> pending_;
    std::vector<std::shared_ptr<SceneLoadOperation>> background_;
};

} // namespace engine
