#pragma once

// Menu entries and selection-stand labels are either screen texts (Text) or texts in the 3D
// scene (WorldText); these helpers write whichever the object carries.

#include "engine/core/math.h"

#include <string>

namespace engine {
class SceneObject;
}

namespace kx {

class KxPlayerSettings;

// The settings that colour menu texts, or the built-in colours without settings.
const KxPlayerSettings& menuColors(const KxPlayerSettings* settings);

// Sets the label's string; false when the object carries neither kind of text.
bool setLabelText(engine::SceneObject& label, const std::string& text);
void setLabelColor(engine::SceneObject& label, engine::Color color);
// The first object at or under `root` (depth first, inactive included) that carries a text.
engine::SceneObject* findLabel(engine::SceneObject& root);

} // namespace kx
