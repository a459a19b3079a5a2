/*
 * Reads numbers, vectors and colours from JSON, checking type and range before anything is
 * narrowed, and builds the reasons reported when a value is refused. The helpers in detail do the
 * work for floats and lists of floats, and the traits pass them a local array and assign the field
 * once the whole value has been accepted. Reasons start plain and gain an index at each list level
 * on the way out.
 */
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

bool readFloat(const nlohmann::json& value, float& out, std::string& error) {
    if (!value.is_number()) {
        error = std::string("expected a number, got ") + jsonTypeName(value);
        return false;
    }
    // Checked as a double first, because converting a double beyond the float range is undefined
    // behaviour. On failure `out` keeps its old value.
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        error = "expected a number within the float range, got " + numberText(number);
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

// Joins indices into one path. A plain reason at index 2 becomes "[2]: reason"; passing that
// through index 1 gives "[1][2]: reason", with no second colon, because the reason already starts
// with "[".
std::string atIndex(size_t index, const std::string& reason) {
    const bool nested = reason.starts_with(".") || reason.starts_with("[");
    return "[" + std::to_string(index) + "]" + (nested ? "" : ": ") + reason;
}

bool checkNumbers(const float* values, size_t count, const FieldRange& range, std::string& error) {
    for (size_t i = 0; i < count; ++i) {
        if (!RangeCheck<float>::check(values[i], range, error)) {
            error = atIndex(i, error);
            return false;
        }
    }
    return true;
}

bool readNumbers(const nlohmann::json& value, float* out, size_t minCount, size_t maxCount,
                 std::string& error) {
    // The size is settled before any write, since `out` has room for only maxCount floats.
    if (!value.is_array() || value.size() < minCount || value.size() > maxCount) {
        error = "expected a list of " + std::to_string(minCount) +
                (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers";
        return false;
    }
    // Entries beyond the list's length keep what the caller put there, which is how a three-number
    // colour keeps its alpha of 1. A failure part way leaves the earlier entries written, so `out`
    // should be scratch space.
    for (size_t i = 0; i < value.size(); ++i) {
        if (!readFloat(value[i], out[i], error)) {
            error = atIndex(i, error);
            return false;
        }
    }
    return true;
}

} // namespace detail

bool FieldTraits<int>::read(int& field, const nlohmann::json& value, ReadContext&, std::string& error) {
    constexpr int64_t kMin = std::numeric_limits<int>::min();
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    const std::string outOfRange =
        "expected an integer from " + std::to_string(kMin) + " to " + std::to_string(kMax) + ", got ";
    // Unsigned values past the int64 range would wrap if read as signed, so they are compared first.
    if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(kMax)) {
        error = outOfRange + std::to_string(value.get<uint64_t>());
        return false;
    }
    // This test also holds for unsigned numbers; those that get here are at most kMax, so reading
    // them as signed is exact.
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        if (v < kMin || v > kMax) {
            error = outOfRange + std::to_string(v);
            return false;
        }
        field = static_cast<int>(v);
        return true;
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // Whole floats are accepted: 3.0 reads as 3, while 3.5 is refused. NaN differs from itself
        // and stops here too; infinity passes and is caught by the range test below, which must
        // come before the cast.
        if (std::floor(v) != v) {
            error = "expected an integer, got " + std::to_string(v);
            return false;
        }
        if (v < double(kMin) || v > double(kMax)) {
            error = outOfRange + detail::numberText(v);
            return false;
        }
        field = static_cast<int>(v);
        return true;
    }
    error = std::string("expected an integer, got ") + detail::jsonTypeName(value);
    return false;
}

bool FieldTraits<float>::read(float& field, const nlohmann::json& value, ReadContext&, std::string& error) {
    return detail::readFloat(value, field, error);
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
        // Seven characters give (7 - 1) / 2 = 3 channels and leave alpha at 1; nine give 4.
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
            float channels[4] = {0, 0, 0, 1};
            bool ok = true;
            for (size_t k = 0; k < (text.size() - 1) / 2; ++k) {
                int hi = hex(text[1 + 2 * k]), lo = hex(text[2 + 2 * k]);
                ok = ok && hi >= 0 && lo >= 0;
                // Two hex digits make 0 to 255, scaled to 0..1: "#ff8000" gives 1, 128 / 255
                // (about 0.502) and 0. Once a bad digit clears `ok`, no later channel is computed.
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
