#pragma once

// A pressable widget. Its calls are set in content: `onClick` when a pointer that went down on
// it comes up over it, `onPress` when a pointer goes down on it and `onRelease` when that
// pointer comes up anywhere (a held on-screen button reports true on press and false on
// release this way). A button that is not interactable ignores pointers.
//
// Pointers reach it through a raycast-target graphic on its object or its children.

#include "engine/scene/component.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_call.h"

#include <vector>

namespace engine {

class Button : public Reflect<Button, Component>, public PointerHandler {
public:
    static constexpr const char* kTypeName = "Button";
    static void describe(TypeBuilder<Button>& t);

    bool interactable = true;
    std::vector<UiCall> onClick;
    std::vector<UiCall> onPress;
    std::vector<UiCall> onRelease;

    // Runs the click calls as a pointer click would (keyboard submit, scripted menus).
    void click();

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onPointerClick(const PointerEvent& event) override;

private:
    void run(const std::vector<UiCall>& calls);
};

} // namespace engine
