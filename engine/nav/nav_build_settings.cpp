/*
 * Keeps one table of limits for the navigation build settings and applies it in two ways. The
 * strict way stops at the first value out of range and hands back its key and a reason; the
 * lenient way reads JSON over the defaults, warns about a bad value and goes on with the next key.
 * A new numeric setting needs a table entry as well as a field description.
 */
#include "engine/nav/nav_build_settings.h"

#include "engine/core/log.h"

#include <sstream>

namespace engine {
namespace {

// The limits of each value, one table for the loader's check and the lenient reader.
template <class T> struct Limit {
    const char* key;
    T NavBuildSettings::*member;
    T min;
    T max;
};

constexpr Limit<float> kFloatLimits[] = {
    {"agentRadius", &NavBuildSettings::agentRadius, 0.0f, 10.0f},
    {"agentHeight", &NavBuildSettings::agentHeight, 0.1f, 20.0f},
    {"agentMaxClimb", &NavBuildSettings::agentMaxClimb, 0.0f, 10.0f},
    {"agentMaxSlope", &NavBuildSettings::agentMaxSlope, 0.0f, 89.0f},
    {"cellSize", &NavBuildSettings::cellSize, 0.01f, 5.0f},
    {"cellHeight", &NavBuildSettings::cellHeight, 0.01f, 5.0f},
};
constexpr Limit<int> kTileSizeLimit{"tileSize", &NavBuildSettings::tileSize, 16, 128};

// Streaming drops trailing zeros, so the text for agentHeight ends in "[0.1, 20]".
template <class T> std::string rangeText(const Limit<T>& limit) {
    std::ostringstream text;
    text << "must be a number in [" << limit.min << ", " << limit.max << "]";
    return text.str();
}

template <class T>
bool withinLimit(const NavBuildSettings& settings, const Limit<T>& limit, std::string& key,
                 std::string& reason) {
    const T value = settings.*limit.member;
    // Written as a positive test so that NaN, which fails both comparisons, is reported as out of
    // range.
    if (value >= limit.min && value <= limit.max) return true;
    key = limit.key;
    reason = rangeText(limit);
    return false;
}

// Keeps the current value unless the key holds a number within the limit.
template <class T>
void readNumber(const nlohmann::json& navigation, const Limit<T>& limit, NavBuildSettings& settings,
                Log& log) {
    auto it = navigation.find(limit.key);
    if (it == navigation.end()) return;
    T& value = settings.*limit.member;
    // The type test comes first because get<double> throws on a string or an object. The range is
    // tested on the double, so a huge number never reaches the conversion to int.
    if (!it->is_number() || it->template get<double>() < limit.min ||
        it->template get<double>() > limit.max) {
        std::ostringstream kept;
        kept << value;
        log.warning(std::string("navigation settings: \"") + limit.key + "\" " + rangeText(limit) +
                    "; keeping " + kept.str());
        return;
    }
    // For tileSize a fraction is cut off: 48.7 passes the range test and is stored as 48.
    value = it->template get<T>();
}

} // namespace

void NavBuildSettings::describeFields(TypeBuilder<NavBuildSettings, NavBuildSettings>& t) {
    t.field("agentRadius", &NavBuildSettings::agentRadius);
    t.field("agentHeight", &NavBuildSettings::agentHeight);
    t.field("agentMaxClimb", &NavBuildSettings::agentMaxClimb);
    t.field("agentMaxSlope", &NavBuildSettings::agentMaxSlope);
    t.field("cellSize", &NavBuildSettings::cellSize);
    t.field("cellHeight", &NavBuildSettings::cellHeight);
    t.field("tileSize", &NavBuildSettings::tileSize);
}

bool NavBuildSettings::check(std::string& key, std::string& reason) const {
    for (const Limit<float>& limit : kFloatLimits) {
        if (!withinLimit(*this, limit, key, reason)) return false;
    }
    return withinLimit(*this, kTileSizeLimit, key, reason);
}

NavBuildSettings NavBuildSettings::fromJson(const nlohmann::json& navigation, Log& log) {
    NavBuildSettings settings;
    if (!navigation.is_object()) {
        // A null value counts as no settings at all and gets the defaults without a warning.
        if (!navigation.is_null()) log.warning("navigation settings: expected an object; using the defaults");
        return settings;
    }
    for (const Limit<float>& limit : kFloatLimits)
        readNumber(navigation, limit, settings, log);
    readNumber(navigation, kTileSizeLimit, settings, log);
    return settings;
}

} // namespace engine
