#include "engine/nav/nav_build_settings.h"

#include "engine/core/log.h"

#include <string>

namespace engine {
namespace {

// Keeps `value` unless the key holds a number in [min, max].
template <class T>
void readNumber(const nlohmann::json& navigation, const char* key, T min, T max, T& value, Log& log) {
    auto it = navigation.find(key);
    if (it == navigation.end()) return;
    if (!it->is_number() || it->template get<double>() < min || it->template get<double>() > max) {
        log.warning(std::string("navigation settings: \"") + key + "\" must be a number in [" +
                    std::to_string(min) + ", " + std::to_string(max) + "]; keeping " + std::to_string(value));
        return;
    }
    value = it->template get<T>();
}

} // namespace

NavBuildSettings NavBuildSettings::fromJson(const nlohmann::json& navigation, Log& log) {
    NavBuildSettings settings;
    if (!navigation.is_object()) {
        if (!navigation.is_null()) log.warning("navigation settings: expected an object; using the defaults");
        return settings;
    }
    readNumber(navigation, "agentRadius", 0.0f, 10.0f, settings.agentRadius, log);
    readNumber(navigation, "agentHeight", 0.1f, 20.0f, settings.agentHeight, log);
    readNumber(navigation, "agentMaxClimb", 0.0f, 10.0f, settings.agentMaxClimb, log);
    readNumber(navigation, "agentMaxSlope", 0.0f, 89.0f, settings.agentMaxSlope, log);
    readNumber(navigation, "cellSize", 0.01f, 5.0f, settings.cellSize, log);
    readNumber(navigation, "cellHeight", 0.01f, 5.0f, settings.cellHeight, log);
    readNumber(navigation, "tileSize", 16, 128, settings.tileSize, log);
    return settings;
}

} // namespace engine
