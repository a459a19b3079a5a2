#pragma once

// Values by property name, as a material or a clip table keeps them. Content writes a table
// as a JSON object: {"_Color": [1, 1, 1], "_TintColor": "#ff8800"}.

#include "engine/scene/field_traits.h"

#include <map>
#include <string>
#include <string_view>

namespace engine {

template <class T> class PropertyTable {
public:
    bool contains(std::string_view name) const { return values_.find(name) != values_.end(); }
    // The stored value, or `fallback` when the name is not in the table.
    T get(std::string_view name, const T& fallback) const {
        auto it = values_.find(name);
        return it == values_.end() ? fallback : it->second;
    }
    void set(std::string_view name, const T& value) { values_.insert_or_assign(std::string(name), value); }
    const std::map<std::string, T, std::less<>>& entries() const { return values_; }
    bool empty() const { return values_.empty(); }

    friend bool operator==(const PropertyTable&, const PropertyTable&) = default;

private:
    std::map<std::string, T, std::less<>> values_;
};

template <class T> struct FieldTraits<PropertyTable<T>> : ValueCopy<PropertyTable<T>> {
    static bool read(PropertyTable<T>& field, const nlohmann::json& value, ReadContext& context,
                     std::string& error) {
        if (!value.is_object()) {
            error = std::string("expected an object of named values, got ") + detail::jsonTypeName(value);
            return false;
        }
        PropertyTable<T> table;
        for (const auto& [name, item] : value.items()) {
            T parsed{};
            if (!FieldTraits<T>::read(parsed, item, context, error)) {
                error = "." + name + ": " + error;
                return false;
            }
            table.set(name, parsed);
        }
        field = std::move(table);
        return true;
    }
    static nlohmann::json write(const PropertyTable<T>& field) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [name, item] : field.entries())
            out[name] = FieldTraits<T>::write(item);
        return out;
    }
};

} // namespace engine
