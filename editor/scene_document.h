#pragma once

// A scene file held as the JSON it was written as: the hand-written document is the source of
// truth, the live scene is built from it. Objects are addressed by their place in the document
// (ObjectId); reads answer what the loader would make of a key (the override, else the
// template's value, else the reflected default). Writes go through EditHistory so they can be
// undone; `replaceAt` is the one primitive they use.
//
// Saving: the text of every value that is unchanged since load is written back byte for byte;
// changed values are laid out like their neighbours (see scene_json_writer.h). So loading and
// saving an unedited file gives the same bytes, and an edit changes only its own lines.

#include "editor/object_id.h"
#include "editor/source_layout.h"
#include "editor/template_catalog.h"
#include "engine/core/math.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kx::editor {

using Json = nlohmann::ordered_json;

// An object's local pose as the file states it; rotation in Euler degrees [pitch, yaw, roll].
struct ObjectTransform {
    engine::Vec3 position{0.0f};
    engine::Vec3 rotation{0.0f};
    engine::Vec3 scale{1.0f};
    bool operator==(const ObjectTransform&) const = default;
};

// One component of an object: the template's (overridden or not) or one the file adds.
struct ComponentKey {
    std::string type;
    int occurrence = 0; // among the object's components of the same type, in order
    bool operator==(const ComponentKey&) const = default;
};

struct ComponentEntry {
    ComponentKey key;
    bool fromTemplate = false; // the template has it; the file may override its fields
    bool listed = false;       // the file lists it (to add it, or to override fields)
};

class SceneDocument {
public:
    // `contentRoot`: the folder content paths are relative to; `scenePath`: the file inside it
    // ("scenes/Mission1.json"), the name the loader's messages give.
    bool load(const std::string& contentRoot, const std::string& scenePath, std::string& error);
    // A document not yet saved: version 1, no settings, no objects.
    void createEmpty(const std::string& contentRoot, const std::string& scenePath);

    bool save(std::string& error);
    // Saves under another name (another content folder too); later saves go there.
    bool saveAs(const std::string& contentRoot, const std::string& scenePath, std::string& error);
    // The text `save` writes.
    std::string text() const;

    const std::string& contentRoot() const { return contentRoot_; }
    const std::string& scenePath() const { return scenePath_; }
    std::string fullPath() const;
    // The scene's name as the scene manager knows it ("Mission1").
    std::string sceneName() const;

    const Json& json() const { return json_; }
    // Replaces the value at `pointer` ("/objects/3/name"); a null `value` removes the key or
    // element. Unchecked: edits are validated before they get here.
    void replaceAt(const std::string& pointer, const Json& value);

    // ---- objects -----------------------------------------------------------------------------
    // Every object, depth first in file order.
    std::vector<ObjectId> objects() const;
    // Direct children of `parent`; the top-level objects for an empty id.
    std::vector<ObjectId> children(const ObjectId& parent) const;
    bool contains(const ObjectId& id) const;
    // The object's description; null for an id not in the document.
    const Json* description(const ObjectId& id) const;
    // First object of that name, depth first.
    std::optional<ObjectId> findByName(const std::string& name) const;
    // The object with that "id" key.
    std::optional<ObjectId> findByReferenceId(const std::string& referenceId) const;

    std::string name(const ObjectId& id) const;
    std::optional<std::string> templatePath(const ObjectId& id) const;
    ObjectTransform transform(const ObjectId& id) const;
    // The pose an object has when the file states none: its template's root pose, else identity.
    ObjectTransform defaultTransform(const ObjectId& id) const;

    // ---- components ----------------------------------------------------------------------------
    std::vector<ComponentEntry> components(const ObjectId& id) const;
    // The field names a component type declares (own and inherited), in declaration order.
    static std::vector<std::string> fieldNames(const std::string& componentType);
    // What a ranged numeric field of the type accepts ("from 0 to 1"); nothing for other fields.
    static std::optional<std::string> acceptedValues(const std::string& componentType,
                                                     const std::string& field);
    // The value the file states for the field, if any.
    std::optional<Json> overrideValue(const ObjectId& id, const ComponentKey& component,
                                      const std::string& field) const;
    // The value the field has without the file's override: the template's, else the default.
    std::optional<Json> inheritedValue(const ObjectId& id, const ComponentKey& component,
                                       const std::string& field) const;
    // The override, else the inherited value; nullopt for a field the type does not declare.
    std::optional<Json> effectiveValue(const ObjectId& id, const ComponentKey& component,
                                       const std::string& field) const;
    // The file states a value that is not the inherited one.
    bool differsFromTemplate(const ObjectId& id, const ComponentKey& component,
                             const std::string& field) const;
    // Where the component's description sits in the object's "components" list; -1 when unlisted.
    int listedIndex(const ObjectId& id, const ComponentKey& component) const;

    TemplateCatalog& templates() const { return *templates_; }

    // The type a component description names ("component", else "type"); empty when none.
    static std::string listedType(const Json& componentDescription);

private:
    std::string contentRoot_;
    std::string scenePath_;
    Json json_;
    Json original_;       // the document as last loaded or saved
    SourceLayout layout_; // the text as loaded, for writing unchanged values back verbatim
    std::shared_ptr<TemplateCatalog> templates_;
};

} // namespace kx::editor
