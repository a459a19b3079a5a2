/*
 * Registers the button's held flag and its click handler so that scene content can reach them.
 */
#include "gameplay/game/button_click.h"

#include "gameplay/actors/kx_constants.h"

namespace kx {

void ButtonClick::describe(engine::TypeBuilder<ButtonClick>& t) {
    t.field("ButtonStatus", &ButtonClick::ButtonStatus);
    t.message(msg::ClickEvent, &ButtonClick::ClickEvent);
}

} // namespace kx
