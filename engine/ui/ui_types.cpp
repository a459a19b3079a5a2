/*
 * Adds the interface component types to the reflection registry in one call; a new component type
 * in this folder needs its own line here.
 */
#include "engine/ui/ui_types.h"

#include "engine/scene/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"

namespace engine {

void registerUiTypes() {
    registerType<Canvas>();
    registerType<RectTransform>();
    registerType<Image>();
    registerType<Text>();
    registerType<WorldText>();
    registerType<Button>();
}

} // namespace engine
