#pragma once

// A call that a widget makes when something happens to it, set in content:
//   {"target": "@player", "method": "ClickEvent", "argument": true}
// It is delivered as the named message `method` to the target object's components
// (World::send). The argument is optional: a bool, an integer, a number, a string or [x, y, z].

#include "engine/core/value.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/object_ref.h"

#include <string>

namespace engine {

class Log;

// A message argument as a field.
struct CallArgument {
    MessageArg value;
};

template <> struct FieldTraits<CallArgument> {
    static bool read(CallArgument& field, const nlohmann::json& value, ReadContext& context,
                     std::string& error);
    static nlohmann::json write(const CallArgument& field);
    static void copy(CallArgument& destination, const CallArgument& source, const CloneMap&) {
        destination = source;
    }
};

struct UiCall {
    static constexpr const char* kTypeName = "UiCall";
    static void describeFields(TypeBuilder<UiCall, UiCall>& t);

    ObjectRef target;
    std::string method;
    CallArgument argument;

    // Sends the message; logs a warning naming `caller` when the target is gone or nothing on
    // it answers. Returns whether a component answered.
    bool invoke(Log& log, const std::string& caller) const;
};

} // namespace engine
