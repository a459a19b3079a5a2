#pragma once

// Writes a scene document's JSON as text. A value equal to the one the original text held at
// the same place is copied from that text; a changed container keeps its original key prefixes
// and member separators; a new value is written in the layout of the shipped scenes: an object
// description on one line with its "components" and "children" on lines of their own, children
// one per line, everything else inline ({"a": 1, "b": [1, 2]}).

#include "editor/source_layout.h"

#include <nlohmann/json.hpp>
#include <string>

namespace kx::editor {

std::string writeSceneJson(const nlohmann::ordered_json& document, const nlohmann::ordered_json& original,
                           const SourceLayout& layout);

} // namespace kx::editor
