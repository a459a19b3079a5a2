#pragma once

// The edits a designer makes in the editor, each built as an Edit for EditHistory::apply (which
// validates it and makes it undoable). A builder reads the document as it is and returns
// nullopt, with a reason in `error`, when the edit makes no sense there (an id not in the
// document, a waypoint index past the route's end).
//
// Files keep only what differs: a field set to the value it would have anyway (the template's,
// else the type's default) loses its override, a component description left with no field
// loses its entry when the template supplies the component, and a pose equal to the default
// loses its key.

#include "editor/edit_history.h"
#include "editor/object_id.h"
#include "editor/scene_document.h"
#include "engine/core/math.h"

#include <optional>
#include <string>
#include <vector>

namespace kx::editor {

// ---- objects -----------------------------------------------------------------------------------
// A new instance of `templatePath` at `position` (local to `parent`; top level for an empty
// parent), named after the template file and numbered until no object has that name.
std::optional<Edit> placeTemplate(const SceneDocument& document, const std::string& templatePath,
                                  const engine::Vec3& position, const ObjectId& parent, std::string& error);
// A plain object with the given component descriptions ([{"type": "Light", ...}]).
std::optional<Edit> placeObject(const SceneDocument& document, const std::string& name,
                                const Json& components, const engine::Vec3& position, const ObjectId& parent,
                                std::string& error);

std::optional<Edit> setTransform(const SceneDocument& document, const ObjectId& id,
                                 const ObjectTransform& pose, std::string& error);
std::optional<Edit> moveObject(const SceneDocument& document, const ObjectId& id,
                               const engine::Vec3& position, std::string& error);
std::optional<Edit> rotateObject(const SceneDocument& document, const ObjectId& id,
                                 const engine::Vec3& eulerDegrees, std::string& error);
std::optional<Edit> scaleObject(const SceneDocument& document, const ObjectId& id, const engine::Vec3& scale,
                                std::string& error);
std::optional<Edit> renameObject(const SceneDocument& document, const ObjectId& id, const std::string& name,
                                 std::string& error);
// A copy with its children placed right after the original; names and "id" keys in the copy are
// made unique, and references inside the copy to objects of the copy point at the copies.
std::optional<Edit> duplicateObject(const SceneDocument& document, const ObjectId& id, std::string& error);
std::optional<Edit> deleteObject(const SceneDocument& document, const ObjectId& id, std::string& error);
// Moves the object (with its children) under `newParent` (top level for an empty id), last
// among its children, keeping its position in the world where the parents are translations.
std::optional<Edit> reparentObject(const SceneDocument& document, const ObjectId& id,
                                   const ObjectId& newParent, std::string& error);

// ---- component fields -----------------------------------------------------------------------------
// Sets one field; a value equal to the inherited one removes the override instead.
std::optional<Edit> setField(const SceneDocument& document, const ObjectId& id, const ComponentKey& component,
                             const std::string& field, const Json& value, std::string& error);
std::optional<Edit> resetField(const SceneDocument& document, const ObjectId& id,
                               const ComponentKey& component, const std::string& field, std::string& error);
// Adds a component of `type` with no overrides; removes a component the file lists (a
// template's own component cannot be removed, only its overrides).
std::optional<Edit> addComponent(const SceneDocument& document, const ObjectId& id, const std::string& type,
                                 std::string& error);
std::optional<Edit> removeComponent(const SceneDocument& document, const ObjectId& id,
                                    const ComponentKey& component, std::string& error);

// ---- level markup -----------------------------------------------------------------------------------
// A waypoint route at the top level: a route object at the scene's origin with a
// KxWaypointsRoute naming its waypoint children, one child per position.
std::optional<Edit> placeRoute(const SceneDocument& document, const std::string& name,
                               const std::vector<engine::Vec3>& worldPositions, std::string& error);
// Inserts a waypoint at `index` of the route's list (-1: at the end); `position` is local to the
// route object.
std::optional<Edit> addWaypoint(const SceneDocument& document, const ObjectId& route,
                                const engine::Vec3& position, int index, std::string& error);
std::optional<Edit> moveWaypoint(const SceneDocument& document, const ObjectId& route, int index,
                                 const engine::Vec3& position, std::string& error);
std::optional<Edit> removeWaypoint(const SceneDocument& document, const ObjectId& route, int index,
                                   std::string& error);
// Makes an enemy's KxAIController patrol the route (giving the route an "id" if it has none).
std::optional<Edit> assignRoute(const SceneDocument& document, const ObjectId& enemy, const ObjectId& route,
                                std::string& error);
// A player spawn point as the multiplayer scenes place them: KxSpawnPoint with its trigger sphere.
std::optional<Edit> placeSpawnPoint(const SceneDocument& document, const engine::Vec3& position,
                                    const ObjectId& parent, std::string& error);
// A trigger zone: a trigger BoxCollider of `size` resting on the ground at `position`.
std::optional<Edit> placeTriggerZone(const SceneDocument& document, const std::string& name,
                                     const engine::Vec3& position, const engine::Vec3& size,
                                     const ObjectId& parent, std::string& error);

} // namespace kx::editor
