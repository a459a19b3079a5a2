/*
 * Turns message arguments into text, both the name of their kind and their value. The switch in
 * describe relies on argKind, which casts the variant index, so ArgKind and the alternatives of
 * MessageArg must keep the same order or std::get throws.
 */
#include "engine/core/value.h"

#include <cstdio>

namespace engine {

const char* toString(ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return "none";
    case ArgKind::Int:
        return "int";
    case ArgKind::Float:
        return "float";
    case ArgKind::Bool:
        return "bool";
    case ArgKind::Vector:
        return "vector";
    case ArgKind::String:
        return "string";
    }
    return "none";
}

std::string describe(const MessageArg& arg) {
    char buffer[96];
    switch (argKind(arg)) {
    case ArgKind::None:
        return "";
    case ArgKind::Int:
        return std::to_string(std::get<int>(arg));
    case ArgKind::Float:
        // %g keeps six significant digits, so the text may not restore the exact float.
        std::snprintf(buffer, sizeof buffer, "%g", std::get<float>(arg));
        return buffer;
    case ArgKind::Bool:
        return std::get<bool>(arg) ? "true" : "false";
    case ArgKind::Vector: {
        const Vec3& v = std::get<Vec3>(arg);
        std::snprintf(buffer, sizeof buffer, "(%g, %g, %g)", v.x, v.y, v.z);
        return buffer;
    }
    case ArgKind::String:
        return std::get<std::string>(arg);
    }
    return "";
}

} // namespace engine
