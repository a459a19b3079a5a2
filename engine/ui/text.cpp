/*
 * Binds the four text properties to content field names, with the font size bounded below at zero.
 */
#include "engine/ui/text.h"

#include "engine/scene/field_traits.h"

namespace engine {

void Text::describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize, atLeast(0));
    t.field("lineSpacing", &Text::lineSpacing);
    t.enumField("alignment", &Text::alignment, textAlignmentNames());
}

} // namespace engine
