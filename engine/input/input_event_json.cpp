/*
 * Converts device events between JSON objects and InputEvent, in both directions. Reading goes in
 * stages: the type name is looked up in kTypeNames, the object's keys are checked against shapeOf,
 * and then one reader per field checks the value's kind and range before storing it. The readers
 * return false and fill the error at the first problem, so their && chains stop there. Writing
 * searches the same name table by type and emits the keys that reading expects. A new event type
 * needs a table row, a shape and a case in both switches; the default branches would otherwise
 * treat it as a touch.
 */
#include "engine/input/input_event_json.h"

#include "engine/input/key_names.h"
#include "engine/input/pad_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string_view>
#include <vector>

namespace engine {

namespace {

using Type = InputEvent::Type;

struct TypeName {
    const char* name;
    Type type;
};

// Both directions search this one list. Every enumerator must have a row, because inputEventToJson
// uses its search result without testing for the end.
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
        // Both keys are optional here because either one names the axis; readControl later insists
        // on exactly one of them.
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

// The value as it appears in the file, cut short so a huge value cannot flood the message;
// a list or object is named by its kind only.
std::string valueExcerpt(const nlohmann::json& value) {
    constexpr size_t kExcerptChars = 40;
    // type_name() gives "array" or "object" here, so "an" fits both.
    if (value.is_structured()) return std::string("an ") + value.type_name();
    // The replace handler substitutes a replacement character for invalid UTF-8. The default
    // strict handler would throw while the error message is being built.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > kExcerptChars) text = text.substr(0, kExcerptChars) + "...";
    return text;
}

bool contains(const std::vector<std::string_view>& list, const std::string& key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

// Both bounds are inclusive. max must not be negative, because readInt casts it to unsigned for
// the comparison.
struct IntRange {
    int64_t min, max;
};

constexpr IntRange kMouseButtons{0, kMouseButtonCount - 1};
constexpr IntRange kPads{1, kMaxPads};
constexpr IntRange kFingers{0, kMaxFingerId};

// Pad axes are normalised; other values (wheel steps, pixels) need only fit a float.
constexpr float kPadAxisLimit = 1.0f;
// Values are compared with this as doubles before they are narrowed: 1e39 is finite as a double
// but too large for a float, so it is refused.
constexpr float kFloatLimit = std::numeric_limits<float>::max();

// The key must be present, since operator[] on a const object does not insert a missing one.
// Required keys are checked before the readers run, and readControl checks its own.
bool readInt(const nlohmann::json& json, const char* key, IntRange range, int& out, std::string& error) {
    const nlohmann::json& value = json[key];
    // Large unsigned values would wrap as int64_t, so they are compared as unsigned first.
    const bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= static_cast<uint64_t>(range.max)
                                                 : value.is_number_integer();
    // With the mouse button range 0..2, 3 already fails `fits`, -1 passes it as a signed integer
    // but fails the minimum, and 1.0 is refused because it is stored as a float. Testing `fits`
    // first keeps huge unsigned values away from the int64_t conversion.
    const bool inRange = fits && value.get<int64_t>() >= range.min && value.get<int64_t>() <= range.max;
    if (!inRange) {
        error = std::string(key) + ": expected an integer from " + std::to_string(range.min) + " to " +
                std::to_string(range.max) + ", got " + valueExcerpt(value);
        return false;
    }
    out = value.get<int>();
    return true;
}

// Accepts integers as well as fractions, so 1 and 1.0 both pass; strings, booleans and null do
// not. The limit applies to both signs and is itself allowed.
bool inFloatRange(const nlohmann::json& value, float limit) {
    if (!value.is_number()) return false;
    const double number = value.get<double>();
    return std::isfinite(number) && number >= -limit && number <= limit;
}

bool readNumber(const nlohmann::json& json, const char* key, float limit, float& out, std::string& error) {
    const nlohmann::json& value = json[key];
    if (!inFloatRange(value, limit)) {
        std::ostringstream text;
        text << key << ": expected a finite number from " << -limit << " to " << limit << ", got "
             << valueExcerpt(value);
        error = text.str();
        return false;
    }
    out = value.get<float>();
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

// Reads a string that must pass `known`; `what` names the list in the error ("key").
bool readName(const nlohmann::json& json, const char* key, bool (*known)(std::string_view), const char* what,
              std::string& out, std::string& error) {
    if (!readString(json, key, out, error)) return false;
    // `out` already holds the string at this point, so after a refusal it contains the unknown
    // name.
    if (known(out)) return true;
    error = std::string(key) + ": unknown " + what + " " + valueExcerpt(json[key]);
    return false;
}

bool readPosition(const nlohmann::json& json, Vec2& out, std::string& error) {
    const nlohmann::json& value = json["position"];
    // The array and size tests come first, so the two elements are indexed only when they exist.
    // Nothing is written to `out` until both coordinates have passed.
    if (!value.is_array() || value.size() != 2 || !inFloatRange(value[0], kFloatLimit) ||
        !inFloatRange(value[1], kFloatLimit)) {
        error = "position: expected [x, y] of finite numbers";
        return false;
    }
    out = Vec2(value[0].get<float>(), value[1].get<float>());
    return true;
}

// A pad control as a timeline names it: by name, or by index into the pad layout.
struct ControlKind {
    const char* nameKey;
    bool (*known)(std::string_view);
    const char* what;
    IntRange indices;
};

constexpr ControlKind kPadAxes{"axis", isPadAxisName, "pad axis", {0, kPadAxisCount - 1}};
// "button" holds a name for pad events but a number for mouse events; the event type decides which
// reader sees it.
constexpr ControlKind kPadButtons{"button", isPadButtonName, "pad button", {0, kPadButtonCount - 1}};

// Reads a pad control given by name or by "index"; exactly one must be present.
bool readControl(const nlohmann::json& json, const ControlKind& kind, InputEvent& out, std::string& error) {
    bool byName = json.contains(kind.nameKey), byIndex = json.contains("index");
    // Equal flags mean that both keys are present or neither is, and both cases are refused.
    if (byName == byIndex) {
        error = std::string("expected either \"") + kind.nameKey + "\" or \"index\"";
        return false;
    }
    // Only the chosen field is set. The other keeps its default, an empty control or index -1, and
    // inputEventToJson relies on the empty control to know that the index applies.
    return byName ? readName(json, kind.nameKey, kind.known, kind.what, out.control, error)
                  : readInt(json, "index", kind.indices, out.index, error);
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
        error = "type: unknown event type " + valueExcerpt(*typeIt);
        return false;
    }
    // Clears whatever a reused event held before. Failures above this point leave `out` untouched,
    // while later ones can leave it partly filled, so it is only meaningful after a true return.
    out = InputEvent{};
    out.type = named->type;
    Shape shape = shapeOf(out.type);
    // Foreign keys are refused before missing ones are looked for, so a misspelt "positon" is
    // reported by its own name and not as a missing "position".
    for (const auto& [key, value] : json.items()) {
        if (key == "type" || key == ignoredKey || contains(shape.required, key) ||
            contains(shape.optional, key)) {
            continue;
        }
        error = key + ": not a key of a " + typeIt->get<std::string>() + " event";
        return false;
    }
    // The readers below index these keys directly, so this check has to come before the switch.
    for (std::string_view key : shape.required) {
        if (!json.contains(key)) {
            error = std::string(key) + ": missing";
            return false;
        }
    }
    switch (out.type) {
    case Type::KeyDown:
    case Type::KeyUp:
        return readName(json, "key", isKeyName, "key", out.key, error);
    case Type::MouseMove:
        return readPosition(json, out.position, error);
    case Type::MouseButtonDown:
    case Type::MouseButtonUp:
        return readInt(json, "button", kMouseButtons, out.button, error) &&
               readPosition(json, out.position, error);
    case Type::MouseWheel:
        return readNumber(json, "value", kFloatLimit, out.value, error);
    case Type::PadAxis:
        return readInt(json, "pad", kPads, out.pad, error) &&
               readNumber(json, "value", kPadAxisLimit, out.value, error) &&
               readControl(json, kPadAxes, out, error);
    case Type::PadButtonDown:
    case Type::PadButtonUp:
        return readInt(json, "pad", kPads, out.pad, error) && readControl(json, kPadButtons, out, error);
    case Type::PadConnected:
    case Type::PadDisconnected:
        return readInt(json, "pad", kPads, out.pad, error);
    default:
        return readInt(json, "finger", kFingers, out.finger, error) &&
               readPosition(json, out.position, error);
    }
}

nlohmann::json inputEventToJson(const InputEvent& event) {
    const auto named = std::find_if(kTypeNames.begin(), kTypeNames.end(),
                                    [&](const TypeName& t) { return t.type == event.type; });
    // A braced list of pairs that start with a string becomes an object, so this is {"type": name}
    // and not an array.
    nlohmann::json json{{"type", named->name}};
    // Two numbers in braces become the array [x, y], the form readPosition accepts.
    const auto position = [&] { json["position"] = {event.position.x, event.position.y}; };
    const auto control = [&](const char* nameKey) {
        // Writes one of the two keys and never both, because readControl refuses an object that
        // has both.
        if (event.control.empty()) {
            json["index"] = event.index;
        } else {
            json[nameKey] = event.control;
        }
    };
    switch (event.type) {
    case Type::KeyDown:
    case Type::KeyUp:
        json["key"] = event.key;
        break;
    case Type::MouseMove:
        position();
        break;
    case Type::MouseButtonDown:
    case Type::MouseButtonUp:
        json["button"] = event.button;
        position();
        break;
    case Type::MouseWheel:
        json["value"] = event.value;
        break;
    case Type::PadAxis:
        json["pad"] = event.pad;
        json["value"] = event.value;
        control("axis");
        break;
    case Type::PadButtonDown:
    case Type::PadButtonUp:
        json["pad"] = event.pad;
        control("button");
        break;
    case Type::PadConnected:
    case Type::PadDisconnected:
        json["pad"] = event.pad;
        break;
    default:
        json["finger"] = event.finger;
        position();
        break;
    }
    return json;
}

} // namespace engine
