/*
 * Reads object, component and template references from JSON and writes object and template ones
 * back. Null and the empty string read as an empty reference, while other object strings are
 * resolved by the ReadContext. Component lookup starts from the object found that way.
 */
#include "engine/scene/object_ref.h"

#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace engine {

namespace detail {

bool readObjectReference(const nlohmann::json& value, ReadContext& context, ObjectRef& out,
                         std::string& error) {
    if (value.is_null()) {
        out = ObjectRef();
        return true;
    }
    if (!value.is_string()) {
        error = "expected an object reference \"@id\" or null";
        return false;
    }
    const std::string text = value.get<std::string>();
    if (text.empty()) {
        out = ObjectRef();
        return true;
    }
    return context.resolveObject(text, out, error);
}

nlohmann::json writeObjectReference(const ObjectRef& ref) {
    // A handle whose target was destroyed resolves to null here, so it is written as JSON null.
    SceneObject* object = ref.get();
    return object ? nlohmann::json(object->name()) : nlohmann::json();
}

bool resolveComponentReference(const nlohmann::json& value, ReadContext& context, const TypeInfo& type,
                               Component*& out, std::string& error) {
    ObjectRef object;
    if (!readObjectReference(value, context, object, error)) return false;
    // Cleared before the empty check, so a null reference succeeds with no component rather than
    // leaving the caller's old pointer.
    out = nullptr;
    if (!object) return true;
    out = object->getComponent(type);
    if (!out) {
        // The value must be a string by now: null and "" returned above with an empty object, and
        // other kinds were refused.
        error = "\"" + value.get<std::string>() + "\" has no " + type.name();
        return false;
    }
    return true;
}

} // namespace detail

bool FieldTraits<TemplateRef>::read(TemplateRef& field, const nlohmann::json& value, ReadContext& context,
                                    std::string& error) {
    if (value.is_null() || (value.is_string() && value.get<std::string>().empty())) {
        field = TemplateRef();
        return true;
    }
    if (!value.is_string()) {
        error = "expected a template path or null";
        return false;
    }
    const std::string text = value.get<std::string>();
    if (text.starts_with("@")) {
        // Resolved into a local, so a failed lookup leaves the field unchanged.
        ObjectRef object;
        if (!context.resolveObject(text, object, error)) return false;
        field = TemplateRef(object);
        return true;
    }
    return context.loadTemplate(text, field, error);
}

nlohmann::json FieldTraits<TemplateRef>::write(const TemplateRef& field) {
    return detail::writeObjectReference(field.root());
}

} // namespace engine
