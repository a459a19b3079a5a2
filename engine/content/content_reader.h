#pragma once

// Builds template objects from the object descriptions of one content file, in two passes:
// first every object and component (so "@id" references can point anywhere in the file),
// then every field.

#include "engine/content/content_store.h"
#include "engine/scene/object_ref.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class Component;

class ContentReader final : public ReadContext {
public:
    ContentReader(ContentStore& store, World& world, std::string file);

    // Pass 1 for one object description (and its children). Null on error.
    SceneObject* buildObject(const nlohmann::json& desc, SceneObject* parent, const std::string& path);
    // Pass 2: field values of every component met in pass 1.
    bool readAllFields();
    // Destroys what pass 1 built (after an error).
    void discard();

    const ContentError& error() const { return error_; }

    // ReadContext
    World& world() override { return world_; }
    bool resolveObject(const std::string& reference, ObjectRef& out, std::string& error) override;
    bool loadTemplate(const std::string& path, TemplateRef& out, std::string& error) override;
    bool loadAsset(const std::string& path, const TypeInfo& type, Reflected*& out,
                   std::string& error) override;

private:
    struct PendingFields {
        Ref<Component> component;
        const nlohmann::json* desc;
        std::string path;
    };

    bool fail(const std::string& path, const std::string& reason);
    bool applyObjectKeys(SceneObject& object, const nlohmann::json& desc, const std::string& path);
    bool addComponents(SceneObject& object, const nlohmann::json& list, const std::string& path,
                       bool overrides);

    ContentStore& store_;
    World& world_;
    std::string file_;
    std::map<std::string, ObjectRef> ids_;
    std::vector<PendingFields> pending_;
    std::vector<ObjectRef> built_;
    ContentError error_;
};

} // namespace engine
