#pragma once

#include "engine/scene/component.h"
#include "engine/ui/text_alignment.h"

#include <string>

namespace engine {

// Text placed in the 3D world at its node (labels, the compass distance). It faces along the
// node's forward axis; `characterSize` is the height of a line in metres before node scale.
class WorldText : public Reflect<WorldText, Component> {
public:
    static constexpr const char* kTypeName = "WorldText";
    static void describe(TypeBuilder<WorldText>& t);

    std::string text;
    Color color = Color::white;
    float characterSize = 0.1f;
    float lineSpacing = 1.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;
};

} // namespace engine
