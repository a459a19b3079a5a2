#pragma once

namespace engine {

// Whether a window can be opened: an X11 or Wayland display is named in the environment (or
// SDL_VIDEODRIVER=offscreen asks for a window-less GL surface) and SDL's video starts on it.
// The game runs headless when this is false.
bool displayAvailable();

} // namespace engine
