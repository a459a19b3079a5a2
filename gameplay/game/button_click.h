#pragma once

// The state behind an on-screen button that the player's controller polls: the scene binds the
// Button's press to ClickEvent(true) and its release to ClickEvent(false).

#include "engine/scene/component.h"

namespace kx {

class ButtonClick : public engine::Reflect<ButtonClick, engine::Component> {
public:
    static constexpr const char* kTypeName = "ButtonClick";
    static void describe(engine::TypeBuilder<ButtonClick>& t);

    bool ButtonStatus = false; // held; for the jump button, pressed and not yet acted on

    void ClickEvent(bool status) { ButtonStatus = status; }
};

} // namespace kx
