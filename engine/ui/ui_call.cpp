/*
 * Converts a call's argument between JSON and a variant, and sends it as a named message. Reading
 * picks the variant's alternative from the kind of JSON value, writing turns the held alternative
 * back into JSON, and invoke hands the held value to the target's world.
 */
#include "engine/ui/ui_call.h"

#include "engine/scene/world.h"

namespace engine {

bool FieldTraits<CallArgument>::read(CallArgument& field, const nlohmann::json& value, ReadContext& context,
                                     std::string& error) {
    if (value.is_null())
        field.value = std::monostate{};
    else if (value.is_boolean())
        field.value = value.get<bool>();
    else if (value.is_number_integer()) {
        // Integers are tested before the general number case, which would also accept them: 3
        // stays an int, while 3.0 becomes a float.
        int number = 0;
        if (!FieldTraits<int>::read(number, value, context, error)) return false;
        field.value = number;
    } else if (value.is_number()) {
        float number = 0.0f;
        if (!FieldTraits<float>::read(number, value, context, error)) return false;
        field.value = number;
    } else if (value.is_string())
        field.value = value.get<std::string>();
    else if (value.is_array()) {
        Vec3 vector;
        if (!FieldTraits<Vec3>::read(vector, value, context, error)) return false;
        field.value = vector;
    } else {
        error = "expected null, a bool, a number, a string or [x, y, z]";
        return false;
    }
    return true;
}

nlohmann::json FieldTraits<CallArgument>::write(const CallArgument& field) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using V = std::decay_t<decltype(v)>;
            // Null and the vector need branches of their own; a vector (1, 2, 3) is written as [1,
            // 2, 3], the form that read accepts.
            if constexpr (std::is_same_v<V, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<V, Vec3>)
                return {v.x, v.y, v.z};
            else
                return v;
        },
        field.value);
}

void UiCall::describeFields(TypeBuilder<UiCall, UiCall>& t) {
    t.field("target", &UiCall::target);
    t.field("method", &UiCall::method);
    t.field("argument", &UiCall::argument);
}

bool UiCall::invoke(Log& log, const std::string& caller) const {
    // Resolved on each call, because the target may be destroyed between calls.
    SceneObject* object = target.get();
    if (!object) {
        log.warning(caller + ": the target of \"" + method + "\" is gone");
        return false;
    }
    if (object->world().send(*object, method, argument.value)) return true;
    log.warning(caller + ": nothing on \"" + object->name() + "\" answers \"" + method + "\"");
    return false;
}

} // namespace engine
