/*
 * Checks the environment for a display first, which costs nothing, then proves it by starting
 * SDL's video subsystem once and shutting it down again.
 */
#include "engine/platform/display_probe.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <string_view>

namespace engine {

bool displayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool offscreen = driver && std::string_view(driver) == "offscreen";
    if (!offscreen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

} // namespace engine
