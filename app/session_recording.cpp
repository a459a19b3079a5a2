/*
 * Turns a session into one JSON object and reads its opening part back for a replay. write() saves
 * what toJson() builds. readStart() checks the fields one after another and hands out a result
 * only when all of them hold; applyStart() then copies the recorded values into the run options,
 * unless the command line asked for different ones. Their error texts name the key or the option
 * that did not fit.
 */
#include "app/session_recording.h"

#include "engine/input/input_event_json.h"

#include <fstream>
#include <limits>

namespace kx {

namespace {

// Upper limit for both counts: players may be 1 to 4, bots 0 to 4.
constexpr int kMaxPlayers = 4;
constexpr int kMaxScreenSide = 16384;

// A missing key is an error as well, so callers test for optional keys first. A number written as
// 2.0 is refused, since it is not stored as an integer. `out` is left alone on failure.
bool readWhole(const nlohmann::json& json, const char* key, long long min, long long max, long long& out,
               std::string& error) {
    const auto found = json.find(key);
    if (found == json.end() || !found->is_number_integer() || found->get<long long>() < min ||
        found->get<long long>() > max) {
        error = std::string(key) + ": expected a whole number from " + std::to_string(min) + " to " +
                std::to_string(max);
        return false;
    }
    out = found->get<long long>();
    return true;
}

} // namespace

nlohmann::json SessionRecording::toJson() const {
    nlohmann::json events = nlohmann::json::array();
    for (const auto& timed : this->events) {
        nlohmann::json event = engine::inputEventToJson(timed.event);
        // The frame number is added to the event's own object, beside the fields it already has.
        event["frame"] = timed.frame;
        events.push_back(std::move(event));
    }
    // Unset players are written as null, which readStart() takes as unset again.
    return {{"version", kVersion},
            {"scene", scene},
            {"seed", seed},
            {"players", players ? nlohmann::json(*players) : nlohmann::json(nullptr)},
            {"bots", bots},
            {"screen", {screenWidth, screenHeight}},
            {"frameSeconds", frameSeconds},
            {"events", std::move(events)}};
}

bool SessionRecording::write(const std::string& path, std::string& error) const {
    std::ofstream file(path, std::ios::trunc);
    file << toJson().dump() << '\n';
    // Closed before the check, because buffered data may fail to reach the disk only now. The one
    // test also covers a file that did not open.
    file.close();
    if (!file) {
        error = "cannot write the recording \"" + path + "\"";
        return false;
    }
    return true;
}

bool SessionRecording::readStart(const nlohmann::json& json, std::optional<SessionRecording>& out,
                                 std::string& error) {
    // Emptied first, so a plain list returns true with `out` empty and a malformed start leaves
    // nothing behind. The caller has to look at both the result and `out`.
    out.reset();
    if (!json.is_object()) return true;
    SessionRecording start;
    long long whole = 0;
    // Minimum and maximum are the same, so exactly kVersion is accepted.
    if (!readWhole(json, "version", kVersion, kVersion, whole, error)) return false;
    const auto scene = json.find("scene");
    if (scene == json.end() || !scene->is_string() || scene->get<std::string>().empty()) {
        error = "scene: expected the name of the scene the session started in";
        return false;
    }
    start.scene = scene->get<std::string>();
    // Limited to 32 bits, so 4294967295 is the largest seed and the cast below keeps the value.
    if (!readWhole(json, "seed", 0, std::numeric_limits<uint32_t>::max(), whole, error)) return false;
    start.seed = static_cast<unsigned>(whole);
    if (const auto players = json.find("players"); players != json.end() && !players->is_null()) {
        if (!readWhole(json, "players", 1, kMaxPlayers, whole, error)) return false;
        start.players = static_cast<int>(whole);
    }
    if (json.contains("bots")) {
        if (!readWhole(json, "bots", 0, kMaxPlayers, whole, error)) return false;
        start.bots = static_cast<int>(whole);
    }
    // Without a screen entry the defaults of 1280 by 720 stay.
    if (const auto found = json.find("screen"); found != json.end()) {
        const nlohmann::json& screen = *found;
        const auto side = [](const nlohmann::json& v) {
            return v.is_number_integer() && v.get<long long>() >= 1 && v.get<long long>() <= kMaxScreenSide;
        };
        // Type and length are tested before the elements are read, and the range check makes both
        // sides fit an int.
        if (!screen.is_array() || screen.size() != 2 || !side(screen[0]) || !side(screen[1])) {
            error = "screen: expected [width, height] in pixels";
            return false;
        }
        start.screenWidth = screen[0].get<int>();
        start.screenHeight = screen[1].get<int>();
    }
    out = std::move(start);
    return true;
}

bool SessionRecording::applyStart(RunOptions& options, std::string& error) const {
    // Every conflict is looked for before anything is written, so refused options stay unchanged.
    // An empty scene means none was asked for.
    if (!options.scene.empty() && options.scene != scene) {
        error = "--scene " + options.scene + ": the recording starts in " + scene;
        return false;
    }
    // Any number can be a seed, so a separate flag tells whether one was given.
    if (options.seedGiven && options.seed != seed) {
        error = "--seed " + std::to_string(options.seed) + ": the recording was made with seed " +
                std::to_string(seed);
        return false;
    }
    // A count given on the command line also conflicts with a recording that has none: 2 against
    // unset is refused.
    if (options.players && options.players != players) {
        error =
            "--players " + std::to_string(*options.players) + ": the recording was made with " +
            (players ? std::to_string(*players) + " players" : std::string("the players the menus joined"));
        return false;
    }
    // Zero counts as not given, so a recording with 2 bots still replays with 2.
    if (options.bots != 0 && options.bots != bots) {
        error = "--bots " + std::to_string(options.bots) + ": the recording was made with " +
                std::to_string(bots) + " bots";
        return false;
    }
    options.scene = scene;
    options.seed = seed;
    options.players = players;
    options.bots = bots;
    return true;
}

} // namespace kx
