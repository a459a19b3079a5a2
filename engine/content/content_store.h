#pragma once

// Loads content files: templates (object trees kept out of the scene), settings assets and raw
// JSON documents, each once per run and cached by path. A broken file gives one error line
// naming the file, the JSON path and the reason, and the load returns nothing.

#include "engine/content/asset.h"
#include "engine/scene/object_ref.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;
class SceneObject;

struct ContentError {
    std::string file;
    std::string path; // JSON path inside the file, e.g. "root.components[1].Health"
    std::string reason;
    std::string message() const;
};

class ContentStore {
public:
    static constexpr int kVersion = 1;

    ContentStore(World& world, std::string root);
    ~ContentStore();

    const std::string& root() const { return root_; }
    std::string fullPath(const std::string& path) const;
    bool exists(const std::string& path) const;

    // Cached parse of a JSON file. On failure the error is logged once.
    const nlohmann::json* document(const std::string& path);

    TemplateRef loadTemplate(const std::string& path);
    Reflected* loadAsset(const std::string& path, const TypeInfo& type);
    template <class T> T* asset(const std::string& path) {
        return static_cast<T*>(loadAsset(path, T::staticType()));
    }
    // Reads an asset held in memory (tests, generated settings) under a virtual path.
    Reflected* loadAssetFromJson(const std::string& path, const nlohmann::json& json, const TypeInfo& type);

    // Builds template objects for the top-level objects of a scene file; the caller copies them
    // into the scene and then releases them.
    bool loadSceneTemplates(const std::string& path, std::vector<SceneObject*>& roots,
                            nlohmann::json& settings);
    // Builds a template from JSON held in memory (tests, tools) under a virtual path.
    TemplateRef loadTemplateFromJson(const std::string& path, const nlohmann::json& json);

    // Reads project.json: layer names, tags and the scene build list.
    void loadProjectSettings();
    const std::vector<std::string>& buildScenes() const { return buildScenes_; }
    bool tagKnown(const std::string& tag) const;

    const std::optional<ContentError>& lastError() const { return lastError_; }
    void report(const ContentError& error);
    void reportText(const std::string& message);

private:
    friend class ContentReader;
    struct TemplateEntry {
        TemplateRef root;
        bool failed = false;
    };
    struct DocumentEntry {
        std::optional<nlohmann::json> json;
    };

    std::optional<nlohmann::json> parseFile(const std::string& path, ContentError& error) const;
    bool loadTemplateChecked(const std::string& path, TemplateRef& out, std::string& error);
    bool loadAssetChecked(const std::string& path, const TypeInfo& type, Reflected*& out, std::string& error);
    bool buildTemplate(const std::string& path, const nlohmann::json& json, TemplateRef& out,
                       ContentError& error);
    bool buildAsset(const std::string& path, const nlohmann::json& json, const TypeInfo& type,
                    Reflected*& out, ContentError& error);

    World& world_; // non-owning: the world owns the store
    std::string root_;
    std::map<std::string, DocumentEntry> documents_;
    std::map<std::string, TemplateEntry> templates_;
    std::map<std::string, std::unique_ptr<Reflected>> assets_;
    std::vector<std::string> buildScenes_;
    std::vector<std::string> tags_;
    std::optional<ContentError> lastError_;
};

} // namespace engine
