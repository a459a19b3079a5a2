#include "engine/ui/button.h"

#include "engine/scene/field_traits.h"

namespace engine {

void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable);
    t.field("onClick", &Button::onClick);
    t.field("onPress", &Button::onPress);
    t.field("onRelease", &Button::onRelease);
    t.message("Click", &Button::click);
}

void Button::run(const std::vector<UiCall>& calls) {
    if (!interactable) return;
    // A call may destroy this button's object; copy first so the loop does not read freed fields.
    const std::vector<UiCall> pending = calls;
    const std::string caller = "Button \"" + object().name() + "\"";
    Log& worldLog = log();
    for (const UiCall& call : pending)
        call.invoke(worldLog, caller);
}

void Button::click() {
    run(onClick);
}
void Button::onPointerDown(const PointerEvent&) {
    run(onPress);
}
void Button::onPointerUp(const PointerEvent&) {
    run(onRelease);
}
void Button::onPointerClick(const PointerEvent&) {
    run(onClick);
}

} // namespace engine
