/*
 * Builds key names from small indices and tests names against a set made by those same builders,
 * so the two cannot drift apart. The builders do no range check, so the index must already be
 * valid.
 */
#include "engine/input/key_names.h"

#include <set>

namespace engine {

namespace {

std::set<std::string, std::less<>> allKeyNames() {
    std::set<std::string, std::less<>> names(kWordKeyNames.begin(), kWordKeyNames.end());
    for (int i = 0; i < kLetterKeyCount; ++i)
        names.insert(letterKeyName(i));
    for (int i = 0; i < kDigitKeyCount; ++i) {
        names.insert(digitKeyName(i));
        names.insert(keypadDigitKeyName(i));
    }
    for (int i = 1; i <= kFunctionKeyCount; ++i)
        names.insert(functionKeyName(i));
    return names;
}

} // namespace

std::string letterKeyName(int index) {
    return std::string(1, static_cast<char>('A' + index));
}

std::string digitKeyName(int digit) {
    return std::string(1, static_cast<char>('0' + digit));
}

std::string functionKeyName(int number) {
    return "F" + std::to_string(number);
}

std::string keypadDigitKeyName(int digit) {
    return "Keypad" + std::to_string(digit);
}

bool isKeyName(std::string_view name) {
    // Built on the first call and kept; std::less<> lets the string_view be looked up without a
    // temporary string.
    static const std::set<std::string, std::less<>> names = allKeyNames();
    return names.contains(name);
}

} // namespace engine
