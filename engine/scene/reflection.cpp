/*
 * Answers lookups on the tables that TypeBuilder fills, and uses them to copy, write and read
 * whole objects. Lookups start at the type itself and climb the parent chain, so the most derived
 * declaration wins. Bulk operations get each field's address from its FieldInfo and leave the
 * value to its codec.
 */
#include "engine/scene/reflection.h"

#include <cmath>
#include <cstdio>

namespace engine {

std::string detail::numberText(double value) {
    // The longest "%g" result, such as -1.79769e+308, has 13 characters, so it fits.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// NaN fails both comparisons, so even a range without bounds refuses it.
bool FieldRange::contains(double value) const {
    const bool aboveMin = minIncluded ? value >= min : value > min;
    const bool belowMax = maxIncluded ? value <= max : value < max;
    return aboveMin && belowMax;
}

std::string FieldRange::accepted() const {
    const std::string lower = (minIncluded ? "at least " : "more than ") + detail::numberText(min);
    if (!std::isfinite(max)) return lower;
    if (minIncluded && maxIncluded)
        return "from " + detail::numberText(min) + " to " + detail::numberText(max);
    // With an excluded end both limits are spelled out: strictlyBetween(0, 180) gives "more than 0
    // and less than 180".
    return lower + " and " + (maxIncluded ? "at most " : "less than ") + detail::numberText(max);
}

std::string FieldRange::refusal(double value) const {
    return "expected " + accepted() + ", got " + detail::numberText(value);
}

bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->parent_) {
        // Types are compared by address, which relies on one TypeInfo object per type.
        if (t == &other) return true;
    }
    return false;
}

std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const FieldInfo*> fields = parent_ ? parent_->allFields() : std::vector<const FieldInfo*>{};
    for (const FieldInfo& field : fields_)
        fields.push_back(&field);
    return fields;
}

const FieldInfo* TypeInfo::findField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->parent_) {
        for (const FieldInfo& field : t->fields_) {
            if (field.name == name) return &field;
        }
    }
    return nullptr;
}

const MessageHandler* TypeInfo::findHandler(std::string_view message) const {
    for (const TypeInfo* t = this; t; t = t->parent_) {
        auto it = t->handlers_.find(message);
        if (it != t->handlers_.end()) return &it->second;
    }
    return nullptr;
}

void TypeInfo::copyFieldsAt(void* destination, const void* source, const CloneMap& map) const {
    for (const FieldInfo* field : allFields()) {
        field->codec->copy(field->address(destination), field->address(const_cast<void*>(source)), map);
    }
}

nlohmann::json TypeInfo::fieldsToJsonAt(const void* object) const {
    nlohmann::json out = nlohmann::json::object();
    for (const FieldInfo* field : allFields()) {
        // If a derived type redeclares a parent's field name, the parent's value is written first
        // and then replaced, matching what findField returns.
        out[field->name] = field->codec->write(field->address(const_cast<void*>(object)));
    }
    return out;
}

// Keys are applied one by one without rollback: after a failure, fields read earlier keep their
// new values. Fields with no key in the JSON are left untouched.
bool TypeInfo::readFieldsAt(void* object, const nlohmann::json& value, ReadContext& context,
                            std::string& error, const std::vector<std::string_view>& skipKeys) const {
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        bool skipped = false;
        for (std::string_view skip : skipKeys)
            skipped = skipped || skip == key;
        if (skipped) continue;
        const FieldInfo* field = findField(key);
        if (!field) {
            error = key + ": unknown field of " + name_;
            return false;
        }
        std::string reason;
        if (!field->codec->read(field->address(object), it.value(), context, reason)) {
            // A reason that starts with a path is joined directly: "waves" and "[2].count: bad"
            // give "waves[2].count: bad". A plain reason gets a colon, as in "speed: expected at
            // least 0, got -5".
            bool nested = reason.starts_with(".") || reason.starts_with("[");
            error = key + (nested ? "" : ": ") + reason;
            return false;
        }
    }
    return true;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::add(const TypeInfo& info) {
    // Only the pointer is stored, so the TypeInfo must outlive its use here; registerType passes a
    // static one. Adding a name again replaces the earlier entry.
    types_[info.name()] = &info;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

} // namespace engine
