#include "engine/scene/field_traits.h"

#include <cmath>
#include <limits>

namespace engine {

namespace detail {

const char* jsonTypeName(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return "a number";
    case nlohmann::json::value_t::string:
        return "a string";
    case nlohmann::json::value_t::array:
        return "a list";
    case nlohmann::json::value_t::object:
        return "an object";
    default:
        return "an unsupported value";
    }
}

bool readNumbers(const nlohmann::json& value, float* out, size_t minCount, size_t maxCount,
                 std::string& error) {
    if (!value.is_array() || value.size() < minCount || value.size() > maxCount) {
        error = "expected a list of " + std::to_string(minCount) +
                (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers";
        return false;
    }
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) {
            error = "[" + std::to_string(i) + "]: expected a number, got " + jsonTypeName(value[i]);
            return false;
        }
        out[i] = value[i].get<float>();
    }
    return true;
}

} // namespace detail

bool FieldTraits<int>::read(int& field, const nlohmann::json& value, ReadContext&, std::string& error) {
    if (value.is_number_integer()) {
        int64_t v = value.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            error = "integer out of range";
            return false;
        }
        field = static_cast<int>(v);
        return true;
    }
    if (value.is_number_float()) {
        double v = value.get<double>();
        if (std::floor(v) == v && std::abs(v) < 2147483647.0) {
            field = static_cast<int>(v);
            return true;
        }
        error = "expected an integer, got " + std::to_string(v);
        return false;
    }
    error = std::string("expected an integer, got ") + detail::jsonTypeName(value);
    return false;
}

bool FieldTraits<float>::read(float& field, const nlohmann::json& value, ReadContext&, std::string& error) {
    if (!value.is_number()) {
        error = std::string("expected a number, got ") + detail::jsonTypeName(value);
        return false;
    }
    field = value.get<float>();
    return true;
}

bool FieldTraits<Color>::read(Color& field, const nlohmann::json& value, ReadContext&, std::string& error) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
            float channels[4] = {0, 0, 0, 1};
            bool ok = true;
            for (size_t k = 0; k < (text.size() - 1) / 2; ++k) {
                int hi = hex(text[1 + 2 * k]), lo = hex(text[2 + 2 * k]);
                ok = ok && hi >= 0 && lo >= 0;
                if (ok) channels[k] = float(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                field = Color{channels[0], channels[1], channels[2], channels[3]};
                return true;
            }
        }
        error = "expected a colour as \"#rrggbb\", \"#rrggbbaa\" or a list of 3 or 4 numbers";
        return false;
    }
    float v[4] = {0, 0, 0, 1};
    if (!detail::readNumbers(value, v, 3, 4, error)) return false;
    field = Color{v[0], v[1], v[2], v[3]};
    return true;
}

} // namespace engine
