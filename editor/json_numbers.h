#pragma once

// Field values hold floats; JSON holds doubles. These keep a float written as a double from
// reading 0.10000000149011612 where the file and the designer wrote 0.1.

#include <nlohmann/json.hpp>

namespace kx::editor {

// The value with every floating-point number replaced by the shortest decimal that reads back
// as the same float.
nlohmann::ordered_json floatPrecision(const nlohmann::ordered_json& value);
// Equal once both are at float precision (2 and 2.0 are equal).
bool sameFieldValue(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b);

} // namespace kx::editor
