/*
 * Holds a scene as JSON and answers questions about it by object id, combining what the file says
 * with what templates and component types supply. load() and createEmpty() start the document over
 * with a new template catalog. Most lookups go through description(), which walks an id down to
 * its JSON, and they read the current JSON on each call, so a change made by replaceAt() shows at
 * once. Saving writes the JSON with the help of the last saved copy and its text layout, then
 * makes the written text the new baseline.
 */
#include "editor/scene_document.h"

#include "editor/json_numbers.h"
#include "editor/scene_json_writer.h"
#include "engine/scene/reflection.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace kx::editor {

namespace fs = std::filesystem;

namespace {
bool readText(const fs::path& path, std::string& text) {
    // Binary mode keeps the line endings as they are in the file, since load() builds the source
    // layout from this text.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// Written beside the file and renamed over it, so a failed write leaves the old file whole.
bool writeText(const fs::path& path, const std::string& text, std::string& error) {
    std::error_code ec;
    // A failure here is not reported on its own; the stream below then fails to open, and that is
    // reported as a failed write.
    fs::create_directories(path.parent_path(), ec);
    const fs::path temporary = path.string() + ".saving";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing here brings a late write error, such as a full disk, to light while it can
        // still be reported. The block then closes the stream before the rename, which some
        // platforms refuse for an open file.
        if (!out.flush()) {
            error = path.string() + ": cannot write the file";
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        // The message is built before the cleanup because remove() reuses `ec` and would overwrite
        // the reason.
        error = path.string() + ": cannot replace the file (" + ec.message() + ")";
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

// A list counts only as a whole: [1, 2] or [1, "2", 3] gives the fallback, not a mix of both. A
// null value, which transform() passes for a missing key, gives the fallback too.
engine::Vec3 vec3Of(const Json& value, const engine::Vec3& fallback) {
    if (value.is_number()) return engine::Vec3(value.get<float>());
    if (!value.is_array() || value.size() != 3) return fallback;
    for (const Json& number : value) {
        if (!number.is_number()) return fallback;
    }
    return engine::Vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
}
} // namespace

bool SceneDocument::load(const std::string& contentRoot, const std::string& scenePath, std::string& error) {
    std::string text;
    const fs::path full = fs::path(contentRoot) / scenePath;
    if (!readText(full, text)) {
        error = scenePath + ": file not found";
        return false;
    }
    Json parsed;
    try {
        parsed = Json::parse(text);
    } catch (const Json::exception& e) {
        error = scenePath + ": invalid JSON: " + e.what();
        return false;
    }
    if (!parsed.is_object()) {
        error = scenePath + ": expected a JSON object at the top level";
        return false;
    }
    // Members are touched only from here on, after each check has passed, so a failed load leaves
    // the document that was open as it was.
    contentRoot_ = contentRoot;
    scenePath_ = scenePath;
    json_ = std::move(parsed);
    // `original_` and `layout_` describe the same saved text, one as values and one as layout.
    // They have to change together, as text() hands both to the writer.
    original_ = json_;
    layout_ = SourceLayout(std::move(text));
    templates_ = std::make_shared<TemplateCatalog>(contentRoot_);
    return true;
}

void SceneDocument::createEmpty(const std::string& contentRoot, const std::string& scenePath) {
    contentRoot_ = contentRoot;
    scenePath_ = scenePath;
    json_ = Json{{"version", 1}, {"objects", Json::array()}};
    // There is no saved text yet, so the baseline is a null value with an empty layout.
    original_ = Json();
    layout_ = SourceLayout();
    templates_ = std::make_shared<TemplateCatalog>(contentRoot_);
}

std::string SceneDocument::text() const {
    return writeSceneJson(json_, original_, layout_);
}

bool SceneDocument::save(std::string& error) {
    std::string written = text();
    if (!writeText(fullPath(), written, error)) return false;
    // Only a successful write moves the baseline. After a failure it still describes the file on
    // disk, and the next save starts from there.
    original_ = json_;
    layout_ = SourceLayout(std::move(written));
    return true;
}

bool SceneDocument::saveAs(const std::string& contentRoot, const std::string& scenePath, std::string& error) {
    const std::string previousRoot = contentRoot_;
    const std::string previousPath = scenePath_;
    // save() writes to fullPath(), which is made from these two members, so they change first and
    // are put back when the write fails.
    contentRoot_ = contentRoot;
    scenePath_ = scenePath;
    if (!save(error)) {
        contentRoot_ = previousRoot;
        scenePath_ = previousPath;
        return false;
    }
    if (contentRoot_ != previousRoot) templates_ = std::make_shared<TemplateCatalog>(contentRoot_);
    return true;
}

std::string SceneDocument::fullPath() const {
    return (fs::path(contentRoot_) / scenePath_).string();
}

std::string SceneDocument::sceneName() const {
    return fs::path(scenePath_).stem().string();
}

// A non-null value overwrites what is at the pointer, adding a missing key. In a list it replaces
// the element and does not insert, so the later ones keep their index. Null removes: taking out
// "/objects/1" turns object 2 into object 1, and ids held from before then name other objects.
// Null for the whole document, or for a place that does not exist, changes nothing.
void SceneDocument::replaceAt(const std::string& pointer, const Json& value) {
    const Json::json_pointer at(pointer);
    if (!value.is_null()) {
        json_[at] = value;
        return;
    }
    if (at.empty() || !json_.contains(at)) return;
    Json& parent = json_[at.parent_pointer()];
    // The last step of the pointer is text, and a list needs it as a number to erase by index,
    // whereas an object takes it as the key.
    if (parent.is_array())
        parent.erase(static_cast<size_t>(std::stoul(at.back())));
    else if (parent.is_object())
        parent.erase(at.back());
}

// ---- objects ------------------------------------------------------------------------------------

std::vector<ObjectId> SceneDocument::children(const ObjectId& parent) const {
    const Json* list = nullptr;
    if (parent.empty()) {
        auto it = json_.find("objects");
        if (it != json_.end()) list = &*it;
    } else if (const Json* desc = description(parent)) {
        auto it = desc->find("children");
        if (it != desc->end()) list = &*it;
    }
    std::vector<ObjectId> ids;
    if (!list || !list->is_array()) return ids;
    for (size_t i = 0; i < list->size(); ++i) {
        // Entries that are not objects are skipped but still counted: in [{}, 5, {}] the ids end
        // in 0 and 2, so that pointer() leads to the right element.
        if ((*list)[i].is_object()) ids.push_back(parent.child(static_cast<int>(i)));
    }
    return ids;
}

// Lists each object before its children and in file order. The two find functions below rely on
// this order to settle duplicates: the first match wins.
std::vector<ObjectId> SceneDocument::objects() const {
    std::vector<ObjectId> all;
    std::function<void(const ObjectId&)> walk = [&](const ObjectId& parent) {
        for (const ObjectId& id : children(parent)) {
            all.push_back(id);
            walk(id);
        }
    };
    walk(ObjectId{});
    return all;
}

// Follows the path one list at a time: {3, 0} takes entry 3 of "objects", then entry 0 of its
// "children". An index out of range or an entry that is not an object ends in null. The result
// points into `json_`, so it must not be kept across a replaceAt() or a load.
const Json* SceneDocument::description(const ObjectId& id) const {
    if (id.empty()) return nullptr;
    const Json* at = &json_;
    const char* listKey = "objects";
    for (int index : id.path) {
        if (!at->is_object()) return nullptr;
        auto list = at->find(listKey);
        if (list == at->end() || !list->is_array() || index < 0 || index >= static_cast<int>(list->size()))
            return nullptr;
        at = &(*list)[static_cast<size_t>(index)];
        listKey = "children";
    }
    return at->is_object() ? at : nullptr;
}

bool SceneDocument::contains(const ObjectId& id) const {
    return description(id) != nullptr;
}

std::optional<ObjectId> SceneDocument::findByName(const std::string& objectName) const {
    for (const ObjectId& id : objects()) {
        if (name(id) == objectName) return id;
    }
    return std::nullopt;
}

std::optional<ObjectId> SceneDocument::findByReferenceId(const std::string& referenceId) const {
    for (const ObjectId& id : objects()) {
        const Json& desc = *description(id);
        // An object without an "id" yields null here, which equals no string. Dereferencing
        // description() is fine because objects() lists only ids that have one.
        if (desc.value("id", Json()) == referenceId) return id;
    }
    return std::nullopt;
}

std::string SceneDocument::name(const ObjectId& id) const {
    const Json* desc = description(id);
    if (!desc) return "";
    if (auto it = desc->find("name"); it != desc->end() && it->is_string()) return it->get<std::string>();
    // An unnamed instance of "props/Crate.json" is called "Crate".
    if (auto path = templatePath(id)) return fs::path(*path).stem().string();
    return "Object";
}

std::optional<std::string> SceneDocument::templatePath(const ObjectId& id) const {
    const Json* desc = description(id);
    if (!desc) return std::nullopt;
    auto it = desc->find("template");
    if (it == desc->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

ObjectTransform SceneDocument::defaultTransform(const ObjectId& id) const {
    ObjectTransform pose;
    if (auto path = templatePath(id)) {
        if (const TemplateSummary* summary = templates_->find(*path))
            pose = ObjectTransform{summary->position, summary->rotation, summary->scale};
    }
    return pose;
}

ObjectTransform SceneDocument::transform(const ObjectId& id) const {
    ObjectTransform pose = defaultTransform(id);
    const Json* desc = description(id);
    if (!desc) return pose;
    // Each part falls back by itself: an instance that lists only a position keeps its template's
    // rotation and scale.
    pose.position = vec3Of(desc->value("position", Json()), pose.position);
    pose.rotation = vec3Of(desc->value("rotation", Json()), pose.rotation);
    pose.scale = vec3Of(desc->value("scale", Json()), pose.scale);
    return pose;
}

// ---- components ---------------------------------------------------------------------------------

std::string SceneDocument::listedType(const Json& componentDescription) {
    if (!componentDescription.is_object()) return "";
    // When "component" names the type, "type" is free to be an ordinary field of that component;
    // overrideValue() follows the same rule.
    const char* key = componentDescription.contains("component") ? "component" : "type";
    auto it = componentDescription.find(key);
    return it != componentDescription.end() && it->is_string() ? it->get<std::string>() : "";
}

namespace {
const Json* listedComponents(const Json& desc) {
    auto it = desc.find("components");
    return it != desc.end() && it->is_array() ? &*it : nullptr;
}

// Called before an entry is added, this count is the new entry's occurrence number: 0 for the
// first of its type, 1 for the second.
int countOf(const std::vector<ComponentEntry>& entries, const std::string& type) {
    int count = 0;
    for (const ComponentEntry& entry : entries)
        count += entry.key.type == type ? 1 : 0;
    return count;
}
} // namespace

// Template components come first, in the template's order, followed by those the file adds. With
// Light, Light, Collider in the template and Light, Audio in the file, the result is Light 0
// (marked as listed), Light 1, Collider 0 and Audio 0.
std::vector<ComponentEntry> SceneDocument::components(const ObjectId& id) const {
    std::vector<ComponentEntry> entries;
    const Json* desc = description(id);
    if (!desc) return entries;
    const std::optional<std::string> path = templatePath(id);
    if (path) {
        if (const TemplateSummary* summary = templates_->find(*path)) {
            for (const TemplateComponent& component : summary->components)
                entries.push_back({{component.type, countOf(entries, component.type)}, true, false});
        }
    }
    const Json* listed = listedComponents(*desc);
    if (!listed) return entries;
    for (const Json& entry : *listed) {
        const std::string type = listedType(entry);
        if (type.empty()) continue;
        // In a template instance a listed type overrides the first component of that type.
        if (path && countOf(entries, type) > 0) {
            for (ComponentEntry& existing : entries) {
                if (existing.key.type == type) {
                    existing.listed = true;
                    break;
                }
            }
            continue;
        }
        entries.push_back({{type, countOf(entries, type)}, false, true});
    }
    return entries;
}

// Returns the position in the raw "components" list, which also counts entries without a readable
// type. In a plain object listing Light, Collider, Light, occurrence 1 of Light is at index 2. -1
// means the file has no entry for this component.
int SceneDocument::listedIndex(const ObjectId& id, const ComponentKey& component) const {
    const Json* desc = description(id);
    const Json* listed = desc ? listedComponents(*desc) : nullptr;
    if (!listed) return -1;
    // In a template instance every listing of a type goes to the first component of that type.
    const bool fromTemplate = templatePath(id).has_value();
    if (fromTemplate && component.occurrence > 0) return -1;
    int seen = 0;
    for (size_t i = 0; i < listed->size(); ++i) {
        if (listedType((*listed)[i]) != component.type) continue;
        if (fromTemplate || seen == component.occurrence) return static_cast<int>(i);
        ++seen;
    }
    return -1;
}

std::vector<std::string> SceneDocument::fieldNames(const std::string& componentType) {
    std::vector<std::string> names;
    if (const engine::TypeInfo* type = engine::TypeRegistry::instance().find(componentType)) {
        for (const engine::FieldInfo* field : type->allFields())
            names.push_back(field->name);
    }
    return names;
}

std::optional<std::string> SceneDocument::acceptedValues(const std::string& componentType,
                                                         const std::string& field) {
    const engine::TypeInfo* type = engine::TypeRegistry::instance().find(componentType);
    const engine::FieldInfo* found = type ? type->findField(field) : nullptr;
    // Unknown types, unknown fields and fields without a range all end here, so nullopt does not
    // tell them apart.
    if (!found || !found->range) return std::nullopt;
    return found->range->accepted();
}

std::optional<Json> SceneDocument::overrideValue(const ObjectId& id, const ComponentKey& component,
                                                 const std::string& field) const {
    const int index = listedIndex(id, component);
    if (index < 0) return std::nullopt;
    // An index of 0 or more proves that both the description and its list exist, so neither
    // pointer is null here.
    const Json& entry = (*listedComponents(*description(id)))[static_cast<size_t>(index)];
    const bool namedByComponentKey = entry.contains("component");
    // The key that names the type is not a field value, and "enabled" is not treated as one
    // either. In {"component": "Door", "type": "steel"}, "type" is an override; without
    // "component" it would be the type name.
    if (field == "enabled" || field == (namedByComponentKey ? "component" : "type")) return std::nullopt;
    auto it = entry.find(field);
    if (it == entry.end()) return std::nullopt;
    return *it;
}

std::optional<Json> SceneDocument::inheritedValue(const ObjectId& id, const ComponentKey& component,
                                                  const std::string& field) const {
    if (auto path = templatePath(id)) {
        if (const TemplateSummary* summary = templates_->find(*path)) {
            int seen = 0;
            for (const TemplateComponent& own : summary->components) {
                // `seen` goes up only on a matching type, because the first test short-circuits.
                // For occurrence 1, the first match compares 0 and is passed over, the second
                // compares 1 and is taken.
                if (own.type != component.type || seen++ != component.occurrence) continue;
                auto it = own.fields.find(field);
                // A field missing from the matching template component ends the search; the type's
                // defaults are asked only when the template has no such component.
                if (it == own.fields.end()) return std::nullopt;
                return *it;
            }
        }
    }
    const Json* defaults = templates_->defaults(component.type);
    if (!defaults) return std::nullopt;
    auto it = defaults->find(field);
    if (it == defaults->end()) return std::nullopt;
    return *it;
}

std::optional<Json> SceneDocument::effectiveValue(const ObjectId& id, const ComponentKey& component,
                                                  const std::string& field) const {
    std::optional<Json> inherited = inheritedValue(id, component, field);
    // A field with no inherited value has no effective value either, even when the file sets it.
    if (!inherited) return std::nullopt;
    if (std::optional<Json> own = overrideValue(id, component, field)) return own;
    return inherited;
}

bool SceneDocument::differsFromTemplate(const ObjectId& id, const ComponentKey& component,
                                        const std::string& field) const {
    std::optional<Json> own = overrideValue(id, component, field);
    if (!own) return false;
    std::optional<Json> inherited = inheritedValue(id, component, field);
    // An override with nothing to inherit counts as different. Comparing at float precision keeps
    // 0.1 and 0.10000000149011612 from showing up as a change.
    return !inherited || !sameFieldValue(*own, *inherited);
}

} // namespace kx::editor
