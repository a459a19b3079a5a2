#pragma once

// Lists of flags as content fields ("playersInGame": [true, false, false, false]). The general
// list traits read into each element by reference, which a list of bools does not have, so the
// flags get their own traits.

#include "engine/scene/field_traits.h"

#include <vector>

namespace engine {

template <> struct FieldTraits<std::vector<bool>> {
    static bool read(std::vector<bool>& field, const nlohmann::json& value, ReadContext& context,
                     std::string& error) {
        if (!value.is_array()) {
            error = std::string("expected a list, got ") + detail::jsonTypeName(value);
            return false;
        }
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
    static void copy(std::vector<bool>& destination, const std::vector<bool>& source, const CloneMap&) {
        destination = source;
    }
};

} // namespace engine
