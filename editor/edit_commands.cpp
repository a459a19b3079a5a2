/*
 * Builds undoable changes to a scene without making them: a command checks its arguments against a
 * const document, reworks JSON copies and returns an Edit with a pointer, the values before and
 * after, a label and the resulting object. When a check fails it returns nothing and fills in the
 * error text. Changes within one object replace that object's description, while adding or
 * deleting an object replaces the list that holds it. Reparenting and route assignment touch
 * several places, so they run their steps on a copy of the document and return one edit over the
 * whole object list.
 */
#include "editor/edit_commands.h"

#include "editor/description_keys.h"
#include "editor/document_names.h"
#include "editor/json_numbers.h"
#include "engine/scene/component.h"
#include "engine/scene/reflection.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

namespace kx::editor {

namespace {
constexpr float kPoseTolerance = 1e-5f; // metres, degrees and scale factors alike
constexpr const char* kRouteType = "KxWaypointsRoute";
constexpr const char* kPatrolType = "KxAIController";

Json vec3Json(const engine::Vec3& v) {
    return floatPrecision(Json::array({v.x, v.y, v.z}));
}

// Compares axis by axis, not by distance: each may differ by up to 1e-5, so 1.000005 counts as 1
// but 1.0001 does not. The pose edits use it to keep rounding noise from being written as a
// change.
bool near(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), engine::Vec3(kPoseTolerance)));
}

// Gives the description, or null with the error set; on success the error text is left as it was.
// Commands call this or requireParent first, because the helpers below dereference the description
// without checking it.
const Json* requireObject(const SceneDocument& document, const ObjectId& id, std::string& error) {
    const Json* desc = document.description(id);
    if (!desc)
        error = "no object " + (id.empty() ? std::string("(none)") : id.toString()) + " in " +
                document.scenePath();
    return desc;
}

// A parent given to a placing edit: the top level, or an object of the document.
bool requireParent(const SceneDocument& document, const ObjectId& parent, std::string& error) {
    // The empty test has to come first: an empty id means the top level here, while requireObject
    // would reject it as "(none)".
    return parent.empty() || requireObject(document, parent, error);
}

// Must name the same list that listUnder and replaceList read, since the edit's pointer and its
// before value describe one place.
std::string listPointerUnder(const ObjectId& parent) {
    return parent.empty() ? "/objects" : parent.pointer() + "/children";
}

// Returns a copy, so callers can insert and erase freely. A missing key, or one that holds
// something other than an array, gives an empty array. A parent that is not empty must already be
// known to exist.
Json listUnder(const SceneDocument& document, const ObjectId& parent) {
    const Json* owner = parent.empty() ? &document.json() : document.description(parent);
    const char* key = parent.empty() ? "objects" : "children";
    auto it = owner->find(key);
    return it != owner->end() && it->is_array() ? *it : Json::array();
}

// The before value is read from the document here, so the caller must pass the document the edit
// will be applied to. The edit's result is the same id, because replacing a description in place
// moves nothing.
Edit replaceObject(const SceneDocument& document, const ObjectId& id, Json after, std::string label) {
    return Edit{std::move(label), id.pointer(), *document.description(id), std::move(after), id};
}

// Replaces the list of `parent`'s children (the top-level list for an empty parent); an object
// left with no children loses the key.
Edit replaceList(const SceneDocument& document, const ObjectId& parent, Json list, std::string label,
                 std::optional<ObjectId> result) {
    const Json* owner = parent.empty() ? &document.json() : document.description(parent);
    const char* key = parent.empty() ? "objects" : "children";
    auto it = owner->find(key);
    // Null stands for a missing key, so an object's first child is recorded as going from null to
    // a list of one.
    Json before = it != owner->end() ? *it : Json();
    // The top level is exempt: a scene whose last object is deleted keeps an empty "objects"
    // array.
    if (list.empty() && !parent.empty()) list = Json();
    return Edit{std::move(label), listPointerUnder(parent), std::move(before), std::move(list),
                std::move(result)};
}

Edit insertObject(const SceneDocument& document, const ObjectId& parent, Json description,
                  std::string label) {
    Json list = listUnder(document, parent);
    // Taken before the push, so it is the new object's own index: with three siblings at 0 to 2,
    // the newcomer is child 3.
    const int index = static_cast<int>(list.size());
    list.push_back(std::move(description));
    return replaceList(document, parent, std::move(list), std::move(label), parent.child(index));
}

// Whole-scene edits, for changes that touch objects in more than one place.
Edit replaceObjects(const SceneDocument& document, const SceneDocument& changed, std::string label,
                    std::optional<ObjectId> result) {
    // Both lists are copied whole, and at() throws if either document has no "objects" key.
    // Callers have already found an object in the document, so the list exists by then.
    return Edit{std::move(label), "/objects", document.json().at("objects"), changed.json().at("objects"),
                std::move(result)};
}

glm::mat4 localMatrix(const ObjectTransform& pose) {
    // Builds translation * rotation * scale, so a point is scaled first, then rotated, then moved.
    // Another order would let the scale stretch the object's own position or skew its rotation.
    glm::mat4 matrix = glm::translate(glm::mat4(1.0f), pose.position);
    matrix *= glm::mat4_cast(engine::fromEuler(pose.rotation));
    return glm::scale(matrix, pose.scale);
}

glm::mat4 worldMatrix(const SceneDocument& document, const ObjectId& id) {
    // Ends the recursion: the top level has no pose, so it contributes the identity. Each level
    // above multiplies from the left, which carries a point from the object's space through its
    // ancestors out to the world.
    if (id.empty()) return glm::mat4(1.0f);
    return worldMatrix(document, id.parent()) * localMatrix(document.transform(id));
}

// Every "id" in the subtree made unique in the document, and references inside the subtree
// to those objects pointed at the new ids.
void renameReferenceIds(Json& subtree, std::set<std::string>& taken) {
    // Maps each old id in the subtree to its new one. It has to be complete before any reference
    // is rewritten, because a reference can appear earlier in the JSON than the object it names;
    // hence two separate passes.
    std::map<std::string, std::string> renamed;
    std::function<void(Json&)> renameIds = [&](Json& desc) {
        // The set passed in already holds the ids of the original objects, so a copied id gets a
        // number: with only "spawn" taken, "spawn" becomes "spawn1". uniqueId adds each result to
        // the set, which keeps ids within the copy apart too.
        if (auto it = desc.find("id"); it != desc.end() && it->is_string()) {
            const std::string old = it->get<std::string>();
            *it = renamed[old] = uniqueId(old, taken);
        }
        if (auto it = desc.find("children"); it != desc.end() && it->is_array()) {
            for (Json& child : *it)
                renameIds(child);
        }
    };
    // Visits every value at every depth, since a reference may sit in a component field or inside
    // an array such as "waypoints".
    std::function<void(Json&)> repoint = [&](Json& value) {
        if (value.is_string()) {
            const std::string text = value.get<std::string>();
            // Only a whole string of the form "@id" with an id from this subtree matches. A
            // reference to an object outside it isn't in the map, so the copy goes on pointing at
            // the same outside object as the original.
            auto it = text.starts_with("@") ? renamed.find(text.substr(1)) : renamed.end();
            if (it != renamed.end()) value = "@" + it->second;
        } else if (value.is_structured()) {
            for (Json& element : value)
                repoint(element);
        }
    };
    renameIds(subtree);
    repoint(subtree);
}

// Checks the field against the type, not against the object's description, so a field that has
// never been written can still be set.
bool requireField(const std::string& type, const std::string& field, std::string& error) {
    const std::vector<std::string> names = SceneDocument::fieldNames(type);
    if (std::find(names.begin(), names.end(), field) != names.end()) return true;
    error = "\"" + type + "\" has no field \"" + field + "\"";
    return false;
}

bool requireComponent(const SceneDocument& document, const ObjectId& id, const ComponentKey& component,
                      std::string& error) {
    // The key holds both type and occurrence, so asking for the second collider of an object that
    // has one fails even though the type is present.
    for (const ComponentEntry& entry : document.components(id)) {
        if (entry.key == component) return true;
    }
    error = document.name(id) + " has no " + component.type + " #" + std::to_string(component.occurrence);
    return false;
}

// Tells whether the component is supplied by the object's template instead of being its own. An
// unknown component gives false, so callers that need the difference run requireComponent first.
bool fromTemplate(const SceneDocument& document, const ObjectId& id, const ComponentKey& component) {
    for (const ComponentEntry& entry : document.components(id)) {
        if (entry.key == component) return entry.fromTemplate;
    }
    return false;
}

// The object description with the component's override of `field` set, or removed when
// `value` is null; a template's component left with no override loses its entry.
Json withOverride(const SceneDocument& document, const ObjectId& id, const ComponentKey& component,
                  const std::string& field, const Json& value) {
    Json after = *document.description(id);
    int index = document.listedIndex(id, component);
    // A negative index means the object's own description has no entry for the component, as with
    // a template's component that hasn't been overridden. Removing an override is then a no-op,
    // and setting one needs a new entry.
    if (index < 0) {
        if (value.is_null()) return after;
        Json list = after.value("components", Json::array());
        // The key tells the two kinds of entry apart: "component" refers to one the template
        // supplies, "type" declares one of the object's own.
        list.push_back(Json{{fromTemplate(document, id, component) ? "component" : "type", component.type}});
        index = static_cast<int>(list.size()) - 1;
        setObjectKey(after, "components", std::move(list));
    }
    // These references are taken only after a new entry has been stored, as they point into the
    // updated description and the index must be valid there.
    Json& list = after["components"];
    Json& entry = list[static_cast<size_t>(index)];
    if (!value.is_null()) {
        setComponentKey(entry, component.type, field, value);
        return after;
    }
    entry.erase(field);
    // An entry that holds nothing but its type key no longer overrides anything. For example,
    // {"component": "KxAIController", "waypointRoute": "@r"} without its route is just the name.
    const bool onlyType = std::all_of(entry.items().begin(), entry.items().end(), [&](const auto& item) {
        return item.key() == "component" || item.key() == "type";
    });
    // The template test matters: for an object's own component the bare {"type": ...} entry is
    // what gives the object the component, so erasing it would remove the component and not only
    // the field.
    if (onlyType && fromTemplate(document, id, component)) {
        list.erase(static_cast<size_t>(index));
        if (list.empty()) after.erase("components");
    }
    return after;
}

// Finds the first route component in the object's own list. The returned pointer leads into the
// document's JSON, so it is good only while that document lives and stays unchanged.
const Json* routeComponent(const SceneDocument& document, const ObjectId& route, std::string& error) {
    const Json* desc = requireObject(document, route, error);
    if (!desc) return nullptr;
    const int index = document.listedIndex(route, {kRouteType, 0});
    if (index < 0) {
        error = document.name(route) + " is not a waypoint route";
        return nullptr;
    }
    return &desc->at("components").at(static_cast<size_t>(index));
}

// Returns a copy for the caller to edit; a route without a "waypoints" array counts as having no
// waypoints.
Json waypointList(const Json& routeComponent) {
    auto it = routeComponent.find("waypoints");
    return it != routeComponent.end() && it->is_array() ? *it : Json::array();
}

// The object a waypoint entry ("@id") names.
std::optional<ObjectId> waypointObject(const SceneDocument& document, const Json& entry) {
    // An entry that isn't an "@" string gives no object, so callers have to handle an empty
    // result. For "@patrol2" the lookup uses "patrol2".
    if (!entry.is_string() || !entry.get<std::string>().starts_with("@")) return std::nullopt;
    return document.findByReferenceId(entry.get<std::string>().substr(1));
}

// Accepts 0 to size - 1, so an empty route rejects every index. The negative test runs first, and
// callers can cast the index to size_t afterwards.
bool requireWaypointIndex(const Json& waypoints, int index, std::string& error) {
    if (index >= 0 && index < static_cast<int>(waypoints.size())) return true;
    error = "waypoint " + std::to_string(index) + " is not on the route (it has " +
            std::to_string(waypoints.size()) + ")";
    return false;
}

Json waypointDescription(const std::string& name, const std::string& id, const engine::Vec3& position) {
    return Json{{"name", name}, {"id", id}, {"position", vec3Json(position)}};
}

// Applies an edit to a copy, for edits built from several steps.
void applyTo(SceneDocument& document, const Edit& edit) {
    // Lets a later step read the outcome of an earlier one. Only working copies are passed here;
    // the caller's document is const.
    document.replaceAt(edit.pointer, edit.after);
}
} // namespace

// ---- objects -------------------------------------------------------------------------------------

std::optional<Edit> placeTemplate(const SceneDocument& document, const std::string& templatePath,
                                  const engine::Vec3& position, const ObjectId& parent, std::string& error) {
    if (!requireParent(document, parent, error)) return std::nullopt;
    std::set<std::string> names = objectNames(document);
    // "enemies/enemy_soldier.json" has the stem "enemy_soldier", which becomes "Enemy Soldier", or
    // "Enemy Soldier 2" when that name is taken.
    const std::string name =
        uniqueName(titleFromStem(std::filesystem::path(templatePath).stem().string()), names);
    Json desc = {{"template", templatePath}, {"name", name}};
    // Without a "position" key the instance keeps its template's own.
    const TemplateSummary* summary = document.templates().find(templatePath);
    // With no summary there is no template position to compare against, so the requested position
    // is written in every case.
    if (!summary || !near(position, summary->position)) desc["position"] = vec3Json(position);
    return insertObject(document, parent, std::move(desc), "Place " + name);
}

std::optional<Edit> placeObject(const SceneDocument& document, const std::string& name,
                                const Json& components, const engine::Vec3& position, const ObjectId& parent,
                                std::string& error) {
    if (!requireParent(document, parent, error)) return std::nullopt;
    std::set<std::string> names = objectNames(document);
    const std::string objectName = uniqueName(name, names);
    Json desc = {{"name", objectName}};
    // A position at the origin is left out, as is an empty component list, which keeps the
    // description to what differs from a bare object.
    if (!near(position, engine::Vec3(0.0f))) desc["position"] = vec3Json(position);
    if (!components.empty()) desc["components"] = floatPrecision(components);
    return insertObject(document, parent, std::move(desc), "Place " + objectName);
}

std::optional<Edit> setTransform(const SceneDocument& document, const ObjectId& id,
                                 const ObjectTransform& pose, std::string& error) {
    const Json* desc = requireObject(document, id, error);
    if (!desc) return std::nullopt;
    // The current pose decides whether a key is touched at all; the default pose decides whether
    // it is written or dropped.
    const ObjectTransform current = document.transform(id);
    const ObjectTransform fallback = document.defaultTransform(id);
    Json after = *desc;
    // Only keys whose value changes are touched; one back at its default is dropped.
    auto update = [&after](const char* key, const engine::Vec3& now, const engine::Vec3& wanted,
                           const engine::Vec3& byDefault) {
        // This test comes before the default test so that an untouched part keeps its exact text,
        // even if the file spells out a default value.
        if (near(now, wanted)) return;
        if (near(wanted, byDefault)) {
            after.erase(key);
            return;
        }
        // Keeps the file's shorthand where it still fits: a scale written as 2 and changed to (3,
        // 3, 3) becomes 3, while (1, 2, 1) needs the array. A key that was absent or already an
        // array gets an array.
        const bool uniform = wanted.x == wanted.y && wanted.y == wanted.z;
        const bool writtenAsNumber = after.contains(key) && after[key].is_number();
        setObjectKey(after, key,
                     writtenAsNumber && uniform ? floatPrecision(Json(wanted.x)) : vec3Json(wanted));
    };
    update("position", current.position, pose.position, fallback.position);
    update("rotation", current.rotation, pose.rotation, fallback.rotation);
    update("scale", current.scale, pose.scale, fallback.scale);
    return replaceObject(document, id, std::move(after), "Transform " + document.name(id));
}

namespace {
// One part of the pose changed, the rest kept, under a label naming what was done.
std::optional<Edit> changePose(const SceneDocument& document, const ObjectId& id, const std::string& verb,
                               const std::function<void(ObjectTransform&)>& change, std::string& error) {
    if (!requireObject(document, id, error)) return std::nullopt;
    // Starts from the current pose, so the two parts that the callback leaves alone compare as
    // unchanged in setTransform and their keys stay as they are.
    ObjectTransform pose = document.transform(id);
    change(pose);
    auto edit = setTransform(document, id, pose, error);
    // The edit is dereferenced unchecked: setTransform fails only for a missing object, which was
    // ruled out above. A new failure case there would need a check here.
    edit->label = verb + " " + document.name(id);
    return edit;
}
} // namespace

std::optional<Edit> moveObject(const SceneDocument& document, const ObjectId& id,
                               const engine::Vec3& position, std::string& error) {
    return changePose(
        document, id, "Move", [&](ObjectTransform& pose) { pose.position = position; }, error);
}

std::optional<Edit> rotateObject(const SceneDocument& document, const ObjectId& id,
                                 const engine::Vec3& eulerDegrees, std::string& error) {
    return changePose(
        document, id, "Rotate", [&](ObjectTransform& pose) { pose.rotation = eulerDegrees; }, error);
}

std::optional<Edit> scaleObject(const SceneDocument& document, const ObjectId& id, const engine::Vec3& scale,
                                std::string& error) {
    return changePose(
        document, id, "Scale", [&](ObjectTransform& pose) { pose.scale = scale; }, error);
}

std::optional<Edit> renameObject(const SceneDocument& document, const ObjectId& id, const std::string& name,
                                 std::string& error) {
    const Json* desc = requireObject(document, id, error);
    if (!desc) return std::nullopt;
    if (name.empty()) {
        error = "an object's name cannot be empty";
        return std::nullopt;
    }
    Json after = *desc;
    // The name is taken as given, without uniqueName, so a rename may produce a name that another
    // object already has. The label below still reads the old name, because the document itself is
    // unchanged.
    setObjectKey(after, "name", name);
    return replaceObject(document, id, std::move(after), "Rename " + document.name(id) + " to " + name);
}

std::optional<Edit> duplicateObject(const SceneDocument& document, const ObjectId& id, std::string& error) {
    const Json* desc = requireObject(document, id, error);
    if (!desc) return std::nullopt;
    Json copy = *desc;
    std::set<std::string> names = objectNames(document);
    std::set<std::string> ids = referenceIds(document);
    // Only the copied object itself is renamed; its children keep their names. The number goes
    // after the full old name, so duplicating "Crate 2" gives "Crate 2 2" if that is free.
    setObjectKey(copy, "name", uniqueName(document.name(id), names));
    // Without new ids, references inside the copy would still lead to the original's objects, and
    // two objects would share one id.
    renameReferenceIds(copy, ids);
    Json list = listUnder(document, id.parent());
    // The copy goes right behind its original: duplicating index 2 puts it at 3 and shifts the
    // former 3 to 4. The original's own id stays the same.
    list.insert(list.begin() + id.index() + 1, std::move(copy));
    ObjectId result = id.parent().child(id.index() + 1);
    return replaceList(document, id.parent(), std::move(list), "Duplicate " + document.name(id), result);
}

std::optional<Edit> deleteObject(const SceneDocument& document, const ObjectId& id, std::string& error) {
    if (!requireObject(document, id, error)) return std::nullopt;
    Json list = listUnder(document, id.parent());
    list.erase(static_cast<size_t>(id.index()));
    // The edit carries no resulting object, since the deleted one's index may now belong to its
    // next sibling.
    return replaceList(document, id.parent(), std::move(list), "Delete " + document.name(id), std::nullopt);
}

std::optional<Edit> reparentObject(const SceneDocument& document, const ObjectId& id,
                                   const ObjectId& newParent, std::string& error) {
    if (!requireObject(document, id, error) || !requireParent(document, newParent, error))
        return std::nullopt;
    // Moving an object into its own subtree would make the target disappear along with it when the
    // object is removed below.
    if (id.contains(newParent)) {
        error = "cannot move " + document.name(id) + " under itself";
        return std::nullopt;
    }
    // The same place in the world under the new parent.
    const glm::vec4 world = worldMatrix(document, id) * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    // Only the object's origin is converted. Under a parent at (10, 0, 0) with no rotation or
    // scale, an object at world (12, 0, 0) gets the local position (2, 0, 0). Its rotation and
    // scale are not recomputed.
    const glm::vec4 local = glm::inverse(worldMatrix(document, newParent)) * world;

    // Each step is built from the copy as the previous step left it, because an id is a path of
    // indexes and removal changes those indexes.
    SceneDocument changed = document;
    Json moved = *document.description(id);
    // Can't fail here: the copy still equals the document, where the object was found above.
    auto removal = deleteObject(changed, id, error);
    applyTo(changed, *removal);
    // Removing the object moves later siblings (and their subtrees) up by one.
    ObjectId parent = newParent;
    // The level at which the removed object sat. Only a target that shares the path above this
    // level and has a higher index on it is affected: removing {0, 1} turns the target {0, 3, 2}
    // into {0, 2, 2}, while {1, 3} stays.
    const size_t depth = id.path.size() - 1;
    if (parent.path.size() > depth &&
        std::equal(id.path.begin(), id.path.begin() + depth, parent.path.begin()) &&
        parent.path[depth] > id.path[depth])
        --parent.path[depth];
    // Uses the corrected parent, which is valid only in the copy after the removal. The label is
    // empty because this edit is applied to the copy and never returned.
    const Edit insertion = insertObject(changed, parent, moved, "");
    applyTo(changed, insertion);
    const ObjectId placed = *insertion.result;
    // Reading the pose back after insertion means that setTransform sees a change in position
    // alone, so the moved object's rotation and scale keys are kept as written.
    ObjectTransform pose = changed.transform(placed);
    pose.position = engine::Vec3(local);
    applyTo(changed, *setTransform(changed, placed, pose, error));
    // The ids passed in are valid in the old document, so the label's names are read there; the
    // resulting id belongs to the new layout.
    return replaceObjects(document, changed,
                          "Move " + document.name(id) + " under " +
                              (newParent.empty() ? std::string("the scene") : document.name(newParent)),
                          placed);
}

// ---- component fields ------------------------------------------------------------------------------

std::optional<Edit> setField(const SceneDocument& document, const ObjectId& id, const ComponentKey& component,
                             const std::string& field, const Json& value, std::string& error) {
    // The order matters: the component lookup needs an existing object, and the first check that
    // fails decides the error text.
    if (!requireObject(document, id, error) || !requireComponent(document, id, component, error) ||
        !requireField(component.type, field, error))
        return std::nullopt;
    const std::optional<Json> inherited = document.inheritedValue(id, component, field);
    // Setting a field to the value it would inherit anyway removes the override. If the template
    // gives 5 and the object overrides it with 8, setting 5 drops the field, so later changes to
    // the template reach the object again.
    const bool asInherited = inherited && sameFieldValue(value, *inherited);
    Json after = withOverride(document, id, component, field, asInherited ? Json() : floatPrecision(value));
    return replaceObject(document, id, std::move(after), "Set " + component.type + "." + field);
}

std::optional<Edit> resetField(const SceneDocument& document, const ObjectId& id,
                               const ComponentKey& component, const std::string& field, std::string& error) {
    if (!requireObject(document, id, error) || !requireComponent(document, id, component, error) ||
        !requireField(component.type, field, error))
        return std::nullopt;
    // A null value makes withOverride remove the field. If the field had no override, the result
    // is still an edit, with equal before and after values.
    Json after = withOverride(document, id, component, field, Json());
    return replaceObject(document, id, std::move(after), "Reset " + component.type + "." + field);
}

std::optional<Edit> addComponent(const SceneDocument& document, const ObjectId& id, const std::string& type,
                                 std::string& error) {
    const Json* desc = requireObject(document, id, error);
    if (!desc) return std::nullopt;
    const engine::TypeInfo* info = engine::TypeRegistry::instance().find(type);
    // Three separate cases share this error: a name not in the registry, a registered type that
    // isn't a component, and a component type that can't be created.
    if (!info || !info->isA(engine::Component::staticType()) || !info->canCreate()) {
        error = "unknown component type \"" + type + "\"";
        return std::nullopt;
    }
    // A second listing in a template instance would only override the first one's fields.
    if (document.templatePath(id)) {
        // Any occurrence of the type counts, whether it comes from the template or was added to
        // the instance. Objects without a template skip this and may hold several components of
        // one type.
        for (const ComponentEntry& entry : document.components(id)) {
            if (entry.key.type == type) {
                error = document.name(id) + " already has a " + type;
                return std::nullopt;
            }
        }
    }
    Json after = *desc;
    Json list = after.value("components", Json::array());
    list.push_back(Json{{"type", type}});
    setObjectKey(after, "components", std::move(list));
    return replaceObject(document, id, std::move(after), "Add " + type + " to " + document.name(id));
}

std::optional<Edit> removeComponent(const SceneDocument& document, const ObjectId& id,
                                    const ComponentKey& component, std::string& error) {
    if (!requireObject(document, id, error) || !requireComponent(document, id, component, error))
        return std::nullopt;
    // Has to run before the erase below: a template's component may have no entry in the object's
    // own list, and its index of -1 would then be cast to a huge position.
    if (fromTemplate(document, id, component)) {
        error = component.type + " comes from the template; reset its fields instead";
        return std::nullopt;
    }
    Json after = *document.description(id);
    Json& list = after["components"];
    list.erase(static_cast<size_t>(document.listedIndex(id, component)));
    if (list.empty()) after.erase("components");
    return replaceObject(document, id, std::move(after),
                         "Remove " + component.type + " from " + document.name(id));
}

// ---- level markup --------------------------------------------------------------------------------------

std::optional<Edit> placeRoute(const SceneDocument& document, const std::string& name,
                               const std::vector<engine::Vec3>& worldPositions, std::string& error) {
    // Checked before any names are made, so a route created here has at least one waypoint to go
    // to.
    if (worldPositions.empty()) {
        error = "a route needs at least one waypoint";
        return std::nullopt;
    }
    std::set<std::string> names = objectNames(document);
    std::set<std::string> ids = referenceIds(document);
    const std::string routeName = uniqueName(name, names);
    // The id is derived from the name after numbering, so the two match: a second "Route Yard" is
    // named "Route Yard 2" and gets "routeYard2" if that is free.
    const std::string routeId = uniqueId(idFromName(routeName), ids);
    Json waypoints = Json::array();
    Json children = Json::array();
    for (size_t i = 0; i < worldPositions.size(); ++i) {
        // Ids follow the pattern "routeYard0", "routeYard1". If "routeYard0" is in use elsewhere,
        // uniqueId appends a number to it and gives "routeYard01".
        const std::string waypointId = uniqueId(routeId + std::to_string(i), ids);
        // A waypoint exists twice: as a reference in the component, which sets the order of the
        // route, and as a child object, which holds the position. Both must use the same id.
        waypoints.push_back("@" + waypointId);
        children.push_back(
            waypointDescription("Waypoint " + std::to_string(i), waypointId, worldPositions[i]));
    }
    Json desc = {{"name", routeName},
                 {"id", routeId},
                 {"components", Json::array({Json{{"type", kRouteType}, {"waypoints", waypoints}}})},
                 {"children", children}};
    // The route is put at the top level and is given no pose keys, so the world positions can be
    // stored directly as its children's positions.
    return insertObject(document, ObjectId{}, std::move(desc), "Place route " + routeName);
}

std::optional<Edit> addWaypoint(const SceneDocument& document, const ObjectId& route,
                                const engine::Vec3& position, int index, std::string& error) {
    const Json* component = routeComponent(document, route, error);
    if (!component) return std::nullopt;
    Json waypoints = waypointList(*component);
    // A negative index means append. An index equal to the size is also accepted and does the
    // same: with three waypoints, -1 and 3 both add a fourth at the end.
    if (index < 0) index = static_cast<int>(waypoints.size());
    if (index > static_cast<int>(waypoints.size())) {
        error = "waypoint " + std::to_string(index) + " is past the route's end";
        return std::nullopt;
    }
    std::set<std::string> ids = referenceIds(document);
    const Json& routeDesc = *document.description(route);
    // If the route has no id, one is derived from its name, but only as a prefix for the
    // waypoint's id; the route itself isn't given one here.
    const std::string routeId = routeDesc.value("id", idFromName(document.name(route)));
    // Numbered by the length of the list, not by the insertion index: inserting at 0 in a route
    // "patrol" with three waypoints gives "patrol3". After removals that id may still be in use,
    // which uniqueId resolves.
    const std::string waypointId = uniqueId(routeId + std::to_string(waypoints.size()), ids);
    waypoints.insert(waypoints.begin() + index, "@" + waypointId);

    Json after = withOverride(document, route, {kRouteType, 0}, "waypoints", waypoints);
    // Continues from the description that already has the new waypoint list, so that the reference
    // and the object it names arrive in a single edit.
    Json children = after.value("children", Json::array());
    // The child goes last whatever the index, since the component's list alone determines the
    // order. The position is stored as given and is therefore relative to the route.
    children.push_back(
        waypointDescription("Waypoint " + std::to_string(children.size()), waypointId, position));
    setObjectKey(after, "children", std::move(children));
    return replaceObject(document, route, std::move(after), "Add waypoint to " + document.name(route));
}

std::optional<Edit> moveWaypoint(const SceneDocument& document, const ObjectId& route, int index,
                                 const engine::Vec3& position, std::string& error) {
    const Json* component = routeComponent(document, route, error);
    if (!component) return std::nullopt;
    const Json waypoints = waypointList(*component);
    if (!requireWaypointIndex(waypoints, index, error)) return std::nullopt;
    std::optional<ObjectId> waypoint = waypointObject(document, waypoints[static_cast<size_t>(index)]);
    if (!waypoint) {
        error = "waypoint " + std::to_string(index) + " names no object of the scene";
        return std::nullopt;
    }
    // The position is relative to the waypoint's parent, as for any object move. The edit covers
    // the waypoint's own description and not the route's; only the label mentions the route.
    auto edit = moveObject(document, *waypoint, position, error);
    if (edit) edit->label = "Move waypoint " + std::to_string(index) + " of " + document.name(route);
    return edit;
}

std::optional<Edit> removeWaypoint(const SceneDocument& document, const ObjectId& route, int index,
                                   std::string& error) {
    const Json* component = routeComponent(document, route, error);
    if (!component) return std::nullopt;
    Json waypoints = waypointList(*component);
    if (!requireWaypointIndex(waypoints, index, error)) return std::nullopt;
    // Looked up before the entry is erased, since afterwards the index would refer to the next
    // waypoint. An entry that names no object can still be removed from the list.
    const std::optional<ObjectId> waypoint = waypointObject(document, waypoints[static_cast<size_t>(index)]);
    waypoints.erase(static_cast<size_t>(index));
    // Removing the last waypoint writes an empty array, not null, so withOverride stores it as a
    // value and does not drop the field.
    Json after = withOverride(document, route, {kRouteType, 0}, "waypoints", waypoints);
    // The waypoint's object goes with it when it is one of the route's own children.
    if (waypoint && waypoint->parent() == route) {
        // The child's index from the unchanged document still holds here, because withOverride
        // touches only the components. A waypoint object that lives elsewhere in the scene stays
        // where it is.
        Json& children = after["children"];
        children.erase(static_cast<size_t>(waypoint->index()));
        if (children.empty()) after.erase("children");
    }
    return replaceObject(document, route, std::move(after),
                         "Remove waypoint " + std::to_string(index) + " of " + document.name(route));
}

std::optional<Edit> assignRoute(const SceneDocument& document, const ObjectId& enemy, const ObjectId& route,
                                std::string& error) {
    if (!routeComponent(document, route, error) || !requireObject(document, enemy, error))
        return std::nullopt;
    // Up to two objects change, the route and the enemy. If setField fails below, only this copy
    // has been altered and no edit is returned.
    SceneDocument changed = document;
    std::string routeId = document.description(route)->value("id", "");
    // The enemy refers to its route as "@id", so a route without an id must get one first. An
    // existing id is kept, as other objects may already refer to it.
    if (routeId.empty()) {
        std::set<std::string> ids = referenceIds(document);
        routeId = uniqueId(idFromName(document.name(route)), ids);
        Json named = *document.description(route);
        setObjectKey(named, "id", routeId);
        changed.replaceAt(route.pointer(), named);
    }
    // Built on the copy so that it adds to the route's new id. This step also rejects an object
    // that has no KxAIController, with the error set by requireComponent.
    auto patrol = setField(changed, enemy, {kPatrolType, 0}, "waypointRoute", "@" + routeId, error);
    if (!patrol) return std::nullopt;
    applyTo(changed, *patrol);
    return replaceObjects(document, changed, document.name(enemy) + " patrols " + document.name(route),
                          enemy);
}

std::optional<Edit> placeSpawnPoint(const SceneDocument& document, const engine::Vec3& position,
                                    const ObjectId& parent, std::string& error) {
    if (!requireParent(document, parent, error)) return std::nullopt;
    std::set<std::string> names = objectNames(document);
    std::set<std::string> ids = referenceIds(document);
    const std::string name = uniqueName("Spawn Point", names);
    // A flat cylinder without shadows, placed slightly above the spawn point's origin. As a child
    // it moves with the point, and its name isn't made unique.
    Json marker = {{"name", "Marker"},
                   {"position", Json::array({0, 0.02, 0})},
                   {"scale", Json::array({1.2, 0.02, 1.2})},
                   {"components", Json::array({Json{{"type", "MeshRenderer"},
                                                    {"mesh", "Cylinder"},
                                                    {"material", "materials/marker.json"},
                                                    {"castShadows", false}}})}};
    // The trigger sphere has radius 0.8 and its centre 0.9 above the origin, so it reaches from
    // 0.1 to 1.7 above the given position.
    Json desc = {{"name", name},
                 {"id", uniqueId("spawn", ids)},
                 {"position", vec3Json(position)},
                 {"components",
                  Json::array({Json{{"type", "KxSpawnPoint"}}, Json{{"type", "SphereCollider"},
                                                                    {"isTrigger", true},
                                                                    {"radius", 0.8},
                                                                    {"center", Json::array({0, 0.9, 0})}}})},
                 {"children", Json::array({marker})}};
    return insertObject(document, parent, std::move(desc), "Place " + name);
}

std::optional<Edit> placeTriggerZone(const SceneDocument& document, const std::string& name,
                                     const engine::Vec3& position, const engine::Vec3& size,
                                     const ObjectId& parent, std::string& error) {
    if (!requireParent(document, parent, error)) return std::nullopt;
    std::set<std::string> names = objectNames(document);
    std::set<std::string> ids = referenceIds(document);
    const std::string zoneName = uniqueName(name, names);
    // The box centre is raised by half the height, so the position marks the middle of the zone's
    // floor: a size of (4, 3, 4) gives the centre (0, 1.5, 0) and a box from 0 to 3 above the
    // position.
    Json desc = {
        {"name", zoneName},
        {"id", uniqueId(idFromName(zoneName), ids)},
        {"position", vec3Json(position)},
        {"components", Json::array({Json{{"type", "BoxCollider"},
                                         {"isTrigger", true},
                                         {"size", vec3Json(size)},
                                         {"center", vec3Json(engine::Vec3(0.0f, size.y * 0.5f, 0.0f))}}})}};
    return insertObject(document, parent, std::move(desc), "Place " + zoneName);
}

} // namespace kx::editor
