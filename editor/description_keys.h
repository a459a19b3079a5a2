#pragma once

// Key order for descriptions the editor writes into: a key added to an object or component
// description goes where the shipped scenes put it ("template", "name", "id", ..., "components",
// "children"; a component's type first, then its fields in declaration order), not at the end.

#include <nlohmann/json.hpp>
#include <string>

namespace kx::editor {

// Sets `key` in an object description, inserting it in its place when new.
void setObjectKey(nlohmann::ordered_json& description, const std::string& key, nlohmann::ordered_json value);
// Sets a field in a component description of `componentType`, inserting it in its place when new.
void setComponentKey(nlohmann::ordered_json& description, const std::string& componentType,
                     const std::string& key, nlohmann::ordered_json value);

} // namespace kx::editor
