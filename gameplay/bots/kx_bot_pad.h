#pragma once

// A bot's hands on its pad: what it wants held this frame (sticks, trigger, buttons) turned into
// the pad events a person's pad would send, only for what changed since the last frame. Presses
// (reload, use, throw, weapon change, start) go down for one frame and up on the next.

#include "engine/core/math.h"
#include "engine/input/input_event.h"

#include <vector>

namespace kx {

struct KxBotHands {
    engine::Vec2 leftStick{0.0f, 0.0f}; // -1..1 on each axis; y up is +
    bool fire = false;                  // the right trigger held
    bool crouch = false;                // the right stick's button held
    bool strike = false;                // the melee button held (a blow with the blade)
    bool reload = false;                // presses
    bool use = false;
    bool throwGrenade = false;
    bool changeWeapon = false;
    bool start = false;
};

class KxBotPad {
public:
    explicit KxBotPad(int pad) : pad_(pad) {}

    int pad() const { return pad_; }
    // Appends the events that take the pad from last frame's hands to `hands`.
    void send(const KxBotHands& hands, std::vector<engine::InputEvent>& out);

private:
    void axis(const char* name, float value, float& last, std::vector<engine::InputEvent>& out) const;
    void hold(const char* button, bool down, bool& last, std::vector<engine::InputEvent>& out) const;

    int pad_;
    bool connected_ = false;
    KxBotHands last_;
    float lastTrigger_ = 0.0f;
};

} // namespace kx
