#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/text_alignment.h"

#include <string>

namespace engine {

// A string drawn in a widget's rect. Texts do not take pointers unless raycastTarget is set.
class Text : public Reflect<Text, Graphic> {
public:
    static constexpr const char* kTypeName = "Text";
    static void describe(TypeBuilder<Text>& t);

    Text() { raycastTarget = false; }

    std::string text;
    int fontSize = 14;        // canvas units
    float lineSpacing = 1.0f; // multiple of the font's line height
    TextAlignment alignment = TextAlignment::UpperLeft;
};

} // namespace engine
