#include "gameplay/bots/kx_bot_pad.h"

#include <cmath>

namespace kx {

using engine::InputEvent;

namespace {
// Stick changes smaller than this are not sent: a person's thumb does not send every tremor.
constexpr float kStickStep = 0.02f;
} // namespace

void KxBotPad::axis(const char* name, float value, float& last, std::vector<InputEvent>& out) const {
    if (std::abs(value - last) < kStickStep && !(value == 0.0f && last != 0.0f)) return;
    last = value;
    out.push_back(InputEvent::padAxis(pad_, name, value));
}

void KxBotPad::hold(const char* button, bool down, bool& last, std::vector<InputEvent>& out) const {
    if (down == last) return;
    last = down;
    out.push_back(InputEvent::padButton(down, pad_, button));
}

void KxBotPad::send(const KxBotHands& hands, std::vector<InputEvent>& out) {
    if (!connected_) {
        connected_ = true;
        out.push_back(InputEvent::padConnection(true, pad_));
    }
    axis("LeftX", hands.leftStick.x, last_.leftStick.x, out);
    axis("LeftY", hands.leftStick.y, last_.leftStick.y, out);
    axis("RightTrigger", hands.fire ? 1.0f : 0.0f, lastTrigger_, out);
    hold("RightStick", hands.crouch, last_.crouch, out);
    hold("DPadDown", hands.strike, last_.strike, out);
    // A press held last frame is let go first, so a press wanted on two frames in a row is two
    // presses a frame apart.
    hold("X", hands.reload && !last_.reload, last_.reload, out);
    hold("A", hands.use && !last_.use, last_.use, out);
    hold("DPadUp", hands.throwGrenade && !last_.throwGrenade, last_.throwGrenade, out);
    hold("Y", hands.changeWeapon && !last_.changeWeapon, last_.changeWeapon, out);
    hold("Start", hands.start && !last_.start, last_.start, out);
}

} // namespace kx
