#pragma once

// A switch, console or terminal that a player uses with the use button. For now it carries only
// whether it can be used, which the model's relay reads when a player stands at it; the use
// itself (delay and progress bar, keys, the message to its target, traps and turrets) and its
// trigger highlight arrive with the doors and devices work.

#include "engine/scene/component.h"

namespace kx {

class KxUsableDevice : public engine::Reflect<KxUsableDevice, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxUsableDevice";
    static void describe(engine::TypeBuilder<KxUsableDevice>& t);

    bool IsEnabled = true; // the device can be used
};

} // namespace kx
