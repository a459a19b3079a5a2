/*
 * Brings numbers in JSON values to float precision by printing each one as a float and parsing
 * that text back as a double, and compares two field values only after both have gone through
 * this.
 */
#include "editor/json_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kx::editor {

namespace {
double shortestFloat(double value) {
    // Past the float range the value stays as written, for the loader to refuse.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) return value;
    char text[32];
    // Without a precision argument to_chars writes the fewest digits that still read back as this
    // float: 0.30000001192092896 prints as 0.3, which strtod turns into the double 0.3.
    auto [end, error] = std::to_chars(text, text + sizeof(text) - 1, static_cast<float>(value));
    if (error != std::errc()) return value;
    *end = '\0';
    return std::strtod(text, nullptr);
}
} // namespace

nlohmann::ordered_json floatPrecision(const nlohmann::ordered_json& value) {
    if (value.is_number_float()) return shortestFloat(value.get<double>());
    if (!value.is_structured()) return value;
    nlohmann::ordered_json out = value;
    for (auto& element : out)
        element = floatPrecision(element);
    return out;
}

bool sameFieldValue(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
    return floatPrecision(a) == floatPrecision(b);
}

} // namespace kx::editor
