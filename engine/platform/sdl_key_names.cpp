/*
 * Turns an SDL key code into the engine's name for that key. Letters, digits, function keys and
 * keypad digits are worked out by arithmetic on runs of consecutive codes. Other keys go through a
 * lookup table paired by index from two parallel arrays, so a key added to one must be added at
 * the same position in the other.
 */
#include "engine/platform/sdl_key_names.h"

#include "engine/input/key_names.h"

#include <unordered_map>

namespace engine {
namespace {

// The key codes of kWordKeyNames, in the same order.
constexpr std::array<SDL_Keycode, kWordKeyNames.size()> kWordKeyCodes{
    SDLK_SPACE,    SDLK_RETURN,      SDLK_ESCAPE,      SDLK_TAB,          SDLK_BACKSPACE, SDLK_DELETE,
    SDLK_INSERT,   SDLK_HOME,        SDLK_END,         SDLK_PAGEUP,       SDLK_PAGEDOWN,  SDLK_UP,
    SDLK_DOWN,     SDLK_LEFT,        SDLK_RIGHT,       SDLK_LSHIFT,       SDLK_RSHIFT,    SDLK_LCTRL,
    SDLK_RCTRL,    SDLK_LALT,        SDLK_RALT,        SDLK_CAPSLOCK,     SDLK_PAUSE,     SDLK_MINUS,
    SDLK_EQUALS,   SDLK_COMMA,       SDLK_PERIOD,      SDLK_SLASH,        SDLK_BACKSLASH, SDLK_SEMICOLON,
    SDLK_QUOTE,    SDLK_BACKQUOTE,   SDLK_LEFTBRACKET, SDLK_RIGHTBRACKET, SDLK_KP_ENTER,  SDLK_KP_PLUS,
    SDLK_KP_MINUS, SDLK_KP_MULTIPLY, SDLK_KP_DIVIDE,   SDLK_KP_PERIOD,
};

const std::unordered_map<SDL_Keycode, std::string_view>& namedKeys() {
    // Built once, on the first lookup that gets past the ranges, and shared by later calls.
    static const std::unordered_map<SDL_Keycode, std::string_view> names = [] {
        std::unordered_map<SDL_Keycode, std::string_view> byCode;
        for (size_t i = 0; i < kWordKeyCodes.size(); ++i)
            byCode.emplace(kWordKeyCodes[i], kWordKeyNames[i]);
        return byCode;
    }();
    return names;
}

} // namespace

std::string engineKeyName(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return letterKeyName(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return digitKeyName(key - SDLK_0);
    // The offset from F1 is zero-based while the names count from one: F3 is two codes after F1,
    // giving 1 + 2 = 3.
    if (key >= SDLK_F1 && key <= SDLK_F12) return functionKeyName(1 + (key - SDLK_F1));
    // SDL orders the keypad codes 1 to 9 and then 0, so zero can't join the range below.
    if (key == SDLK_KP_0) return keypadDigitKeyName(0);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return keypadDigitKeyName(1 + (key - SDLK_KP_1));
    const auto& names = namedKeys();
    const auto it = names.find(key);
    return it == names.end() ? std::string() : std::string(it->second);
}

} // namespace engine
