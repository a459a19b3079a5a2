#pragma once

namespace kx {

// Makes the small scene behaviours (lights, HUD pulses, followers, timers) known by name to
// content loading.
void registerWorldTypes();

} // namespace kx
