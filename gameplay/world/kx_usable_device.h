#pragma once

// A switch, console or terminal that a player uses with the use button. It carries whether it
// can be used, which the model's relay reads when a player stands at it, and the user that the
// player's controller hands it before Use(). The timed use (delay and progress bar, keys, the
// message to its target, traps and turrets) and its trigger highlight arrive with the doors and
// devices work; until then a use completes at once.

#include "engine/scene/component.h"

namespace kx {

class KxUsableDevice : public engine::Reflect<KxUsableDevice, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxUsableDevice";
    static void describe(engine::TypeBuilder<KxUsableDevice>& t);

    bool IsEnabled = true;  // the device can be used
    engine::ObjectRef User; // the actor object of the player using it

    // Completes the use: the user is released with "StopUse", so it can move again.
    void Use();
};

} // namespace kx
