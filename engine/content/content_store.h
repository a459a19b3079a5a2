#pragma once

// Loads content files: templates (object trees kept out of the scene), settings assets and raw
// JSON documents, each once per run and cached by path. A broken file gives one error line
// naming the file, the JSON path and the reason, and the load returns nothing.
//
// Limits: documents nest at most kMaxContentNesting levels; templates nest inside templates at
// most kMaxTemplateNesting files deep, and a file that leads back to one still being built is
// a cycle, reported with its chain ("a.json → b.json → a.json"). A directory given as a file
// says so.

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
    // Files being built at once through "template" keys and template or asset fields.
    static constexpr size_t kMaxTemplateNesting = 32;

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
    // The same for a scene file's JSON held in memory (the editor), reported under `path`.
    bool loadSceneTemplatesFromJson(const std::string& path, const nlohmann::json& json,
                                    std::vector<SceneObject*>& roots, nlohmann::json& settings);
    // Builds a template from JSON held in memory (tests, tools) under a virtual path.
    TemplateRef loadTemplateFromJson(const std::string& path, const nlohmann::json& json);

    // Reads project.json when present: layer names, tags and the scene build list.
    void loadProjectSettings();
    // For a game run: the content folder and its project.json must exist and load. Returns false,
    // with the error logged once, when they do not. After a project failure nothing more loads
    // and nothing more is reported, so one broken file is not followed by errors it caused
    // (such as layers it would have named).
    bool requireProjectSettings();
    // The content path a template was loaded from, or its root object's name for other trees.
    std::string templateName(const SceneObject& root) const;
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
    bool stopped() const { return projectFailed_; }
    bool checkNotLoading(const std::string& path, std::string& error) const;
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
    std::vector<std::string> loading_; // files being built, outermost first
    bool projectFailed_ = false;
    std::optional<ContentError> lastError_;
};

} // namespace engine
