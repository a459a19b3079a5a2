/*
 * Turns reflected fields into JSON and back, copies them through a CloneMap and checks them
 * against ranges, choosing the code by field type at compile time. Lists and described structs
 * hand each part to the traits of its own type, so nested types work without code of their own. A
 * failed read returns false with the reason in `error`, and each enclosing level puts its index or
 * a dot in front, so the text ends up as a path to the bad value. Apart from described structs,
 * which are filled in place, the readers here change the field only on success.
 */
#pragma once

// FieldTraits for value types: numbers, strings, vectors, rotations, colours, lists and
// described structs. References have theirs in object_ref.h.

#include "engine/core/math.h"
#include "engine/scene/reflection.h"

#include <string>
#include <vector>

namespace engine {

namespace detail {
// A finite number that fits a float; anything else (a non-number, 1e39) fails with the reason.
bool readFloat(const nlohmann::json& value, float& out, std::string& error);
// Reads a list of minCount to maxCount numbers into `out`, which must have room for maxCount.
// Entries the list does not reach are left as they were, so defaults can be set beforehand.
bool readNumbers(const nlohmann::json& value, float* out, size_t minCount, size_t maxCount,
                 std::string& error);
// Words for the "got ..." part of a reason. Integers and floats are both "a number".
const char* jsonTypeName(const nlohmann::json& value);
// Puts "[index]" before a reason about one entry of a list or one component of a vector.
std::string atIndex(size_t index, const std::string& reason);
// Stops at the first number outside the range and puts its index before the reason.
bool checkNumbers(const float* values, size_t count, const FieldRange& range, std::string& error);
} // namespace detail

// Value types copy by assignment.
template <class T> struct ValueCopy {
    // The map is ignored because plain values refer to no other object. A type that holds
    // references needs its own copy, as Ref<T> has, or the copy would still point at the source's
    // objects.
    static void copy(T& destination, const T& source, const CloneMap&) { destination = source; }
};

template <> struct FieldTraits<bool> : ValueCopy<bool> {
    // Strict: the numbers 0 and 1 are refused.
    static bool read(bool& field, const nlohmann::json& value, ReadContext&, std::string& error) {
        if (!value.is_boolean()) {
            error = std::string("expected true or false, got ") + detail::jsonTypeName(value);
            return false;
        }
        field = value.get<bool>();
        return true;
    }
    static nlohmann::json write(const bool& field) { return field; }
};

template <> struct FieldTraits<int> : ValueCopy<int> {
    // Also takes a float with a whole value, so 3.0 reads as 3.
    static bool read(int& field, const nlohmann::json& value, ReadContext&, std::string& error);
    static nlohmann::json write(const int& field) { return field; }
};

template <> struct FieldTraits<float> : ValueCopy<float> {
    static bool read(float& field, const nlohmann::json& value, ReadContext&, std::string& error);
    static nlohmann::json write(const float& field) { return field; }
};

template <> struct FieldTraits<std::string> : ValueCopy<std::string> {
    static bool read(std::string& field, const nlohmann::json& value, ReadContext&, std::string& error) {
        if (!value.is_string()) {
            error = std::string("expected a string, got ") + detail::jsonTypeName(value);
            return false;
        }
        field = value.get<std::string>();
        return true;
    }
    static nlohmann::json write(const std::string& field) { return field; }
};

template <> struct FieldTraits<Vec2> : ValueCopy<Vec2> {
    static bool read(Vec2& field, const nlohmann::json& value, ReadContext&, std::string& error) {
        // Can stay uninitialised: the minimum and maximum are both 2, so a successful read fills
        // both entries.
        float v[2];
        if (!detail::readNumbers(value, v, 2, 2, error)) return false;
        field = Vec2(v[0], v[1]);
        return true;
    }
    // A braced list of numbers becomes a JSON array, the form that read expects.
    static nlohmann::json write(const Vec2& f) { return {f.x, f.y}; }
};

template <> struct FieldTraits<Vec3> : ValueCopy<Vec3> {
    static bool read(Vec3& field, const nlohmann::json& value, ReadContext&, std::string& error) {
        float v[3];
        if (!detail::readNumbers(value, v, 3, 3, error)) return false;
        field = Vec3(v[0], v[1], v[2]);
        return true;
    }
    static nlohmann::json write(const Vec3& f) { return {f.x, f.y, f.z}; }
};

template <> struct FieldTraits<Vec4> : ValueCopy<Vec4> {
    static bool read(Vec4& field, const nlohmann::json& value, ReadContext&, std::string& error) {
        float v[4];
        if (!detail::readNumbers(value, v, 4, 4, error)) return false;
        field = Vec4(v[0], v[1], v[2], v[3]);
        return true;
    }
    static nlohmann::json write(const Vec4& f) { return {f.x, f.y, f.z, f.w}; }
};

// Rotations are written as Euler degrees [pitch, yaw, roll].
template <> struct FieldTraits<Quat> : ValueCopy<Quat> {
    // The quaternion does not keep the angles it came from, so a value that is read and written
    // again may show different angles for the same rotation: a yaw of 370 turns the same way as
    // 10.
    static bool read(Quat& field, const nlohmann::json& value, ReadContext&, std::string& error) {
        float v[3];
        if (!detail::readNumbers(value, v, 3, 3, error)) return false;
        field = fromEuler(Vec3(v[0], v[1], v[2]));
        return true;
    }
    static nlohmann::json write(const Quat& f) {
        Vec3 e = toEuler(f);
        return {e.x, e.y, e.z};
    }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <> struct FieldTraits<Color> : ValueCopy<Color> {
    static bool read(Color& field, const nlohmann::json& value, ReadContext&, std::string& error);
    // Writes four numbers even if the colour was read from a hex string or from three numbers.
    static nlohmann::json write(const Color& f) { return {f.r, f.g, f.b, f.a}; }
};

template <class T> struct FieldTraits<std::vector<T>> {
    static bool read(std::vector<T>& field, const nlohmann::json& value, ReadContext& context,
                     std::string& error) {
        if (!value.is_array()) {
            error = std::string("expected a list, got ") + detail::jsonTypeName(value);
            return false;
        }
        // Entries are read into a separate list, so one bad entry leaves the field's old contents
        // whole. T must be default-constructible. An empty JSON list gives an empty field.
        std::vector<T> items(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            if (!FieldTraits<T>::read(items[i], value[i], context, error)) {
                error = detail::atIndex(i, error);
                return false;
            }
        }
        field = std::move(items);
        return true;
    }
    static nlohmann::json write(const std::vector<T>& field) {
        nlohmann::json out = nlohmann::json::array();
        for (const T& item : field)
            out.push_back(FieldTraits<T>::write(item));
        return out;
    }
    // Copies entry by entry and not by assigning the vector, so that a list of references has each
    // one mapped through `map`. The resize drops surplus entries of the destination.
    static void copy(std::vector<T>& destination, const std::vector<T>& source, const CloneMap& map) {
        destination.resize(source.size());
        for (size_t i = 0; i < source.size(); ++i)
            FieldTraits<T>::copy(destination[i], source[i], map);
    }
};

// Lists of flags: the general list reads into each entry by reference, which std::vector<bool>
// does not give.
template <> struct FieldTraits<std::vector<bool>> {
    static bool read(std::vector<bool>& field, const nlohmann::json& value, ReadContext& context,
                     std::string& error) {
        if (!value.is_array()) {
            error = std::string("expected a list, got ") + detail::jsonTypeName(value);
            return false;
        }
        // Filled apart from the field for the same reason as in the general list: a bad entry must
        // not leave it half changed.
        std::vector<bool> flags;
        flags.reserve(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            bool flag = false;
            if (!FieldTraits<bool>::read(flag, value[i], context, error)) {
                error = detail::atIndex(i, error);
                return false;
            }
            flags.push_back(flag);
        }
        field = std::move(flags);
        return true;
    }
    static nlohmann::json write(const std::vector<bool>& field) {
        nlohmann::json out = nlohmann::json::array();
        for (bool flag : field)
            out.push_back(flag);
        return out;
    }
    // Flags hold no references, so plain assignment is enough here.
    static void copy(std::vector<bool>& destination, const std::vector<bool>& source, const CloneMap&) {
        destination = source;
    }
};

template <DescribedStruct S> struct FieldTraits<S> {
    // Works directly on the caller's struct, with no scratch copy as the lists use.
    static bool read(S& field, const nlohmann::json& value, ReadContext& context, std::string& error) {
        if (!value.is_object()) {
            error = std::string("expected an object, got ") + detail::jsonTypeName(value);
            return false;
        }
        if (!structType<S>().readFieldsAt(&field, value, context, error)) {
            // The leading dot marks the reason as a path, so a list around the struct adds "[2]"
            // straight before it, where a plain reason would get "[2]: ".
            error = "." + error;
            return false;
        }
        return true;
    }
    static nlohmann::json write(const S& field) { return structType<S>().fieldsToJsonAt(&field); }
    // Goes field by field so that references inside the struct are mapped as well.
    static void copy(S& destination, const S& source, const CloneMap& map) {
        structType<S>().copyFieldsAt(&destination, &source, map);
    }
};

// Ranges apply to each number a field holds.
template <class T> struct RangeCheck<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    // Compares as double, which holds each int and float value exactly, so the conversion cannot
    // move a number across a limit.
    static bool check(const T& value, const FieldRange& range, std::string& error) {
        if (range.contains(static_cast<double>(value))) return true;
        error = range.refusal(static_cast<double>(value));
        return false;
    }
};

template <glm::length_t N> struct RangeCheck<glm::vec<N, float, glm::defaultp>> {
    static bool check(const glm::vec<N, float, glm::defaultp>& value, const FieldRange& range,
                      std::string& error) {
        // Relies on glm storing a vector's components next to each other as floats.
        return detail::checkNumbers(&value[0], N, range, error);
    }
};

template <class T> struct RangeCheck<std::vector<T>> {
    // Recurses through the entry type, so a bad x in the second vector of a list is reported under
    // "[1][0]". An empty list passes.
    static bool check(const std::vector<T>& values, const FieldRange& range, std::string& error) {
        for (size_t i = 0; i < values.size(); ++i) {
            if (!RangeCheck<T>::check(values[i], range, error)) {
                error = detail::atIndex(i, error);
                return false;
            }
        }
        return true;
    }
};

} // namespace engine
