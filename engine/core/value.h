#pragma once

#include "engine/core/math.h"

#include <string>
#include <variant>

namespace engine {

// The one argument a named message or a clip event may carry.
using MessageArg = std::variant<std::monostate, int, float, bool, Vec3, std::string>;

enum class ArgKind { None, Int, Float, Bool, Vector, String };

inline ArgKind argKind(const MessageArg& arg) {
    return static_cast<ArgKind>(arg.index());
}
const char* toString(ArgKind kind);
std::string describe(const MessageArg& arg);

} // namespace engine
