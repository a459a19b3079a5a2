#pragma once

// Names and "id" keys for objects the editor adds: unique in the document, numbered the way
// the shipped scenes number them ("Spawn Point 2", "spawn1").

#include "editor/scene_document.h"

#include <set>
#include <string>

namespace kx::editor {

// Every object name and every "id" in the document.
std::set<std::string> objectNames(const SceneDocument& document);
std::set<std::string> referenceIds(const SceneDocument& document);

// `base` when free, else `base 2`, `base 3`, ...; the result is added to `taken`.
std::string uniqueName(const std::string& base, std::set<std::string>& taken);
// `base` when free, else `base1`, `base2`, ...; the result is added to `taken`.
std::string uniqueId(const std::string& base, std::set<std::string>& taken);

// "enemy_soldier" → "Enemy Soldier" (a template file's stem as an object name).
std::string titleFromStem(const std::string& stem);
// "Route Courtyard" → "routeCourtyard" (a name as an "id").
std::string idFromName(const std::string& name);

} // namespace kx::editor
