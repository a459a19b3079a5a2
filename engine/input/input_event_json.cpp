#include "engine/input/input_event_json.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace engine {

namespace {

using Type = InputEvent::Type;

struct TypeName {
    const char* name;
    Type type;
};

constexpr std::array<TypeName, 15> kTypeNames{{
    {"keyDown", Type::KeyDown},
    {"keyUp", Type::KeyUp},
    {"mouseMove", Type::MouseMove},
    {"mouseDown", Type::MouseButtonDown},
    {"mouseUp", Type::MouseButtonUp},
    {"wheel", Type::MouseWheel},
    {"padAxis", Type::PadAxis},
    {"padDown", Type::PadButtonDown},
    {"padUp", Type::PadButtonUp},
    {"padConnected", Type::PadConnected},
    {"padDisconnected", Type::PadDisconnected},
    {"touchBegan", Type::TouchBegan},
    {"touchMoved", Type::TouchMoved},
    {"touchEnded", Type::TouchEnded},
    {"touchCancelled", Type::TouchCancelled},
}};

// The keys each event type may carry besides "type"; the first group is required.
struct Shape {
    std::vector<std::string_view> required;
    std::vector<std::string_view> optional;
};

Shape shapeOf(Type type) {
    switch (type) {
    case Type::KeyDown:
    case Type::KeyUp:
        return {{"key"}, {}};
    case Type::MouseMove:
        return {{"position"}, {}};
    case Type::MouseButtonDown:
    case Type::MouseButtonUp:
        return {{"button", "position"}, {}};
    case Type::MouseWheel:
        return {{"value"}, {}};
    case Type::PadAxis:
        return {{"pad", "value"}, {"axis", "index"}};
    case Type::PadButtonDown:
    case Type::PadButtonUp:
        return {{"pad"}, {"button", "index"}};
    case Type::PadConnected:
    case Type::PadDisconnected:
        return {{"pad"}, {}};
    default:
        return {{"finger", "position"}, {}};
    }
}

bool contains(const std::vector<std::string_view>& list, const std::string& key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

bool readInt(const nlohmann::json& json, const char* key, int& out, std::string& error) {
    if (!json[key].is_number_integer()) {
        error = std::string(key) + ": expected an integer";
        return false;
    }
    out = json[key].get<int>();
    return true;
}

bool readNumber(const nlohmann::json& json, const char* key, float& out, std::string& error) {
    if (!json[key].is_number()) {
        error = std::string(key) + ": expected a number";
        return false;
    }
    out = json[key].get<float>();
    return true;
}

bool readString(const nlohmann::json& json, const char* key, std::string& out, std::string& error) {
    if (!json[key].is_string()) {
        error = std::string(key) + ": expected a string";
        return false;
    }
    out = json[key].get<std::string>();
    return true;
}

bool readPosition(const nlohmann::json& json, Vec2& out, std::string& error) {
    const nlohmann::json& value = json["position"];
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        error = "position: expected [x, y]";
        return false;
    }
    out = Vec2(value[0].get<float>(), value[1].get<float>());
    return true;
}

// Reads a pad control given by name (`nameKey`) or by "index"; exactly one must be present.
bool readControl(const nlohmann::json& json, const char* nameKey, InputEvent& out, std::string& error) {
    bool byName = json.contains(nameKey), byIndex = json.contains("index");
    if (byName == byIndex) {
        error = std::string("expected either \"") + nameKey + "\" or \"index\"";
        return false;
    }
    return byName ? readString(json, nameKey, out.control, error) : readInt(json, "index", out.index, error);
}

} // namespace

bool inputEventFromJson(const nlohmann::json& json, InputEvent& out, std::string& error,
                        std::string_view ignoredKey) {
    if (!json.is_object()) {
        error = "expected an object";
        return false;
    }
    auto typeIt = json.find("type");
    if (typeIt == json.end() || !typeIt->is_string()) {
        error = "type: expected an event type name";
        return false;
    }
    auto named = std::find_if(kTypeNames.begin(), kTypeNames.end(),
                              [&](const TypeName& t) { return *typeIt == t.name; });
    if (named == kTypeNames.end()) {
        error = "type: unknown event type \"" + typeIt->get<std::string>() + "\"";
        return false;
    }
    out = InputEvent{};
    out.type = named->type;
    Shape shape = shapeOf(out.type);
    for (const auto& [key, value] : json.items()) {
        if (key == "type" || key == ignoredKey || contains(shape.required, key) ||
            contains(shape.optional, key)) {
            continue;
        }
        error = key + ": not a key of a " + typeIt->get<std::string>() + " event";
        return false;
    }
    for (std::string_view key : shape.required) {
        if (!json.contains(key)) {
            error = std::string(key) + ": missing";
            return false;
        }
    }
    switch (out.type) {
    case Type::KeyDown:
    case Type::KeyUp:
        return readString(json, "key", out.key, error);
    case Type::MouseMove:
        return readPosition(json, out.position, error);
    case Type::MouseButtonDown:
    case Type::MouseButtonUp:
        return readInt(json, "button", out.button, error) && readPosition(json, out.position, error);
    case Type::MouseWheel:
        return readNumber(json, "value", out.value, error);
    case Type::PadAxis:
        return readInt(json, "pad", out.pad, error) && readNumber(json, "value", out.value, error) &&
               readControl(json, "axis", out, error);
    case Type::PadButtonDown:
    case Type::PadButtonUp:
        return readInt(json, "pad", out.pad, error) && readControl(json, "button", out, error);
    case Type::PadConnected:
    case Type::PadDisconnected:
        return readInt(json, "pad", out.pad, error);
    default:
        return readInt(json, "finger", out.finger, error) && readPosition(json, out.position, error);
    }
}

} // namespace engine
