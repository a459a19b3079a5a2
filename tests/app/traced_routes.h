#pragma once

// Readings of a play test's trace by object: who sent a message to whom, when something first
// happened, and a slowing trap's hold on a player.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace test {

// The object's name of a traced endpoint ("Object/Component").
inline std::string objectOf(const std::string& endpoint) {
    return endpoint.substr(0, endpoint.find('/'));
}

// The traced messages of one name, as "sender > receiver" with the objects' names only.
inline std::vector<std::string> messageRoutes(const std::vector<nlohmann::json>& messages,
                                              const std::string& name) {
    std::vector<std::string> found;
    for (const nlohmann::json& entry : messages) {
        if (entry.value("name", "") != name) continue;
        found.push_back(objectOf(entry.value("sender", "")) + " > " + objectOf(entry.value("receiver", "")));
    }
    return found;
}

// The frame of the first of `events` whose `field` is `value` (and, if given, whose sender is
// the object `sender`).
inline std::optional<int> firstFrame(const std::vector<nlohmann::json>& events, const std::string& field,
                                     const std::string& value, const std::string& sender = "") {
    for (const nlohmann::json& entry : events) {
        if (entry.value(field, "") != value) continue;
        if (!sender.empty() && objectOf(entry.value("sender", "")) != sender) continue;
        return entry.value("frame", 0);
    }
    return std::nullopt;
}

// A slowing trap held the player at `factor` (the slowest modifier seen) and let him go: the
// traced "SetNewSpeed" arguments start at the factor and end at full speed, as his modifier is now.
inline void expectSlowedAndReleased(const std::vector<std::string>& speeds, float slowest, float modifierNow,
                                    float factor) {
    EXPECT_FLOAT_EQ(slowest, factor);
    ASSERT_FALSE(speeds.empty());
    EXPECT_EQ(std::stof(speeds.front()), factor);
    EXPECT_EQ(std::stof(speeds.back()), 1.0f);
    EXPECT_FLOAT_EQ(modifierNow, 1.0f);
}

} // namespace test
