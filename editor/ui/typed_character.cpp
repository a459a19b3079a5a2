/*
 * Turns a key name and the Shift state into one character, taking letters and digits directly,
 * keypad keys by name and other punctuation from a table.
 */
#include "editor/ui/typed_character.h"

#include <array>
#include <utility>

namespace kx::editor {

namespace {

struct Punctuation {
    std::string_view key;
    char plain;
    char shifted;
};

constexpr std::array<Punctuation, 11> kPunctuation{{
    {"Minus", '-', '_'},
    {"Equals", '=', '+'},
    {"Comma", ',', '<'},
    {"Period", '.', '>'},
    {"Slash", '/', '?'},
    {"Backslash", '\\', '|'},
    {"Semicolon", ';', ':'},
    {"Quote", '\'', '"'},
    {"BackQuote", '`', '~'},
    {"LeftBracket", '[', '{'},
    {"RightBracket", ']', '}'},
}};

// What Shift makes of the digits 0..9.
constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";

} // namespace

char typedCharacter(std::string_view key, bool shift) {
    // Letter keys are named in upper case, so the unshifted result is the converted one: "A" types
    // 'a'.
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z')
        return shift ? key[0] : static_cast<char>(key[0] + ('a' - 'A'));
    // The digit is its own index into the shifted row: "2" with Shift gives '@'.
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9')
        return shift ? kShiftedDigits[static_cast<size_t>(key[0] - '0')] : key[0];
    // "Keypad" has six characters, so the digit sits at index 6, and the length check keeps out
    // names such as "KeypadPlus". Shift has no effect on keypad keys.
    if (key.starts_with("Keypad") && key.size() == 7 && key[6] >= '0' && key[6] <= '9') return key[6];
    if (key == "KeypadPeriod") return '.';
    if (key == "KeypadMinus") return '-';
    if (key == "KeypadPlus") return '+';
    if (key == "Space") return ' ';
    for (const Punctuation& p : kPunctuation) {
        if (p.key == key) return shift ? p.shifted : p.plain;
    }
    return 0;
}

} // namespace kx::editor
