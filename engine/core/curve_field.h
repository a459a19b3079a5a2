#pragma once

// Curves as component fields: read and written in the JSON form of Curve::fromJson / toJson,
// copied by value when a template is cloned.

#include "engine/core/curve.h"
#include "engine/scene/field_traits.h"

#include <nlohmann/json.hpp>

namespace engine {

template <> struct FieldTraits<Curve> : ValueCopy<Curve> {
    static bool read(Curve& field, const nlohmann::json& value, ReadContext&, std::string& error) {
        std::optional<Curve> curve = Curve::fromJson(value, error);
        if (!curve) return false;
        field = std::move(*curve);
        return true;
    }
    static nlohmann::json write(const Curve& field) { return field.toJson(); }
};

} // namespace engine
