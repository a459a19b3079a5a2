/*
 * Binds in-world text properties to content field names, sharing the widget text's alignment names
 * and bounding the character size below at zero.
 */
#include "engine/ui/world_text.h"

#include "engine/scene/field_traits.h"

namespace engine {

void WorldText::describe(TypeBuilder<WorldText>& t) {
    t.field("text", &WorldText::text);
    t.field("color", &WorldText::color);
    t.field("characterSize", &WorldText::characterSize, atLeast(0));
    t.field("lineSpacing", &WorldText::lineSpacing);
    t.enumField("alignment", &WorldText::alignment, textAlignmentNames());
}

} // namespace engine
