#pragma once

namespace kx {

// Makes the small scene behaviours (lights, HUD pulses, followers, timers), doors and traps
// known by name to content loading.
void registerWorldTypes();

} // namespace kx
