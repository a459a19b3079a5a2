#pragma once

#include <string_view>

namespace kx::editor {

// The character a key types on a US layout, or 0. The engine reports keys, not text, so the
// editor's text fields type from key presses: letters, digits and the punctuation that names,
// numbers, references ("@id"), asset paths and JSON lists need.
char typedCharacter(std::string_view key, bool shift);

} // namespace kx::editor
