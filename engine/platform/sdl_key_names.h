#pragma once

#include <SDL2/SDL_keycode.h>
#include <string>

namespace engine {

// The engine's name of a key ("A", "7", "Space", "LeftShift", "UpArrow", "F3", "Keypad4"...),
// or an empty string for keys the engine does not name. Letters follow the keyboard layout.
std::string engineKeyName(SDL_Keycode key);

} // namespace engine
