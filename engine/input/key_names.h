#pragma once

// The names of the keyboard keys the devices report and the input map binds. The window
// backend turns its key codes into these; a scripted timeline may use only these.
//   letters "A".."Z", digits "0".."9", function keys "F1".."F12", keypad digits
//   "Keypad0".."Keypad9", and the keys of kWordKeyNames ("Space", "LeftShift", ...).

#include <array>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kLetterKeyCount = 26;
inline constexpr int kDigitKeyCount = 10;
inline constexpr int kFunctionKeyCount = 12;

// Keys named by a word. The window backend lists its key codes in this order.
inline constexpr std::array<std::string_view, 40> kWordKeyNames{
    "Space",        "Return",         "Escape",       "Tab",          "Backspace",   "Delete",
    "Insert",       "Home",           "End",          "PageUp",       "PageDown",    "UpArrow",
    "DownArrow",    "LeftArrow",      "RightArrow",   "LeftShift",    "RightShift",  "LeftControl",
    "RightControl", "LeftAlt",        "RightAlt",     "CapsLock",     "Pause",       "Minus",
    "Equals",       "Comma",          "Period",       "Slash",        "Backslash",   "Semicolon",
    "Quote",        "BackQuote",      "LeftBracket",  "RightBracket", "KeypadEnter", "KeypadPlus",
    "KeypadMinus",  "KeypadMultiply", "KeypadDivide", "KeypadPeriod",
};

std::string letterKeyName(int index);      // 0 "A" .. 25 "Z"
std::string digitKeyName(int digit);       // 0 "0" .. 9 "9"
std::string functionKeyName(int number);   // 1 "F1" .. 12 "F12"
std::string keypadDigitKeyName(int digit); // 0 "Keypad0" .. 9 "Keypad9"

// Whether `name` is one of the names above (case-sensitive).
bool isKeyName(std::string_view name);

} // namespace engine
