/*
 * Reads a timeline of input events from JSON and hands them out by frame. load reads and parses
 * the file, fromJson checks the whole timeline before building a source, and poll then walks the
 * event list with one forward cursor. That walk relies on the frame order fromJson enforces. A
 * failure gives null and an error text that gains context on the way out: the field, then the list
 * index, then the file path.
 */
#include "engine/input/scripted_input_source.h"

#include "engine/input/input_event_json.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace engine {

namespace {

// Why `path` cannot be read as a timeline file, or empty when it can be opened.
std::string unreadableReason(const std::string& path) {
    std::error_code failure;
    const std::filesystem::file_status status = std::filesystem::status(path, failure);
    // Tested before the error code, because a missing file may set that too and would then lose
    // its own message.
    if (status.type() == std::filesystem::file_type::not_found) return "cannot open: no such file";
    if (status.type() == std::filesystem::file_type::directory)
        return "cannot open: a directory, not a timeline file";
    if (failure) return "cannot open: " + failure.message();
    return {};
}

// The frame of event `item`, or 0 when it has no frame number from 1.
long frameOf(const nlohmann::json& item) {
    if (!item.is_object() || !item.contains("frame")) return 0;
    const nlohmann::json& frame = item["frame"];
    // Unsigned values are compared as uint64_t first, so one too large for long becomes 0 and is
    // refused instead of wrapping.
    if (frame.is_number_unsigned())
        return frame.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<long>::max())
                   ? frame.get<long>()
                   : 0;
    // Negative integers are raised to 0; fractions such as 2.5 and non-numbers give 0 as well.
    return frame.is_number_integer() ? std::max<long>(0, frame.get<long>()) : 0;
}

constexpr const char* kSessionKeys[] = {"version", "scene",  "seed",         "players",
                                        "bots",    "screen", "frameSeconds", "events"};

// A recorded session's frame times: each above 0 and finite.
bool readFrameSeconds(const nlohmann::json& json, std::vector<float>& out, std::string& error) {
    if (!json.is_array()) {
        error = "frameSeconds: expected a list of frame times";
        return false;
    }
    for (size_t i = 0; i < json.size(); ++i) {
        const nlohmann::json& value = json[i];
        const double seconds = value.is_number() ? value.get<double>() : 0.0;
        // Written as a negated range so that NaN, which fails both comparisons, is refused; the
        // upper bound refuses doubles such as 1e39 that do not fit a float.
        if (!(seconds > 0.0 && seconds <= std::numeric_limits<float>::max())) {
            error = "frameSeconds[" + std::to_string(i) + "]: expected a finite frame time above 0";
            return false;
        }
        out.push_back(value.get<float>());
    }
    return true;
}

} // namespace

ScriptedInputSource::ScriptedInputSource(std::vector<TimedEvent> events, std::vector<float> frameSeconds)
    : events_(std::move(events)), frameSeconds_(std::move(frameSeconds)) {}

bool ScriptedInputSource::readFile(const std::string& filePath, nlohmann::json& json, std::string& error) {
    if (std::string reason = unreadableReason(filePath); !reason.empty()) {
        error = filePath + ": " + reason;
        return false;
    }
    std::ifstream file(filePath);
    // A file that exists can still fail to open, for example for lack of permission.
    if (!file) {
        error = filePath + ": cannot open";
        return false;
    }
    // Copying the stream into a string turns a read error into short text (then "not valid
    // JSON") instead of a stream exception.
    std::ostringstream text;
    text << file.rdbuf();
    json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) {
        error = filePath + ": not valid JSON";
        return false;
    }
    return true;
}

std::unique_ptr<ScriptedInputSource> ScriptedInputSource::load(const std::string& filePath,
                                                               std::string& error) {
    nlohmann::json json;
    if (!readFile(filePath, json, error)) return nullptr;
    auto source = fromJson(json, error);
    if (!source) error = filePath + ": " + error;
    return source;
}

std::unique_ptr<ScriptedInputSource> ScriptedInputSource::fromJson(const nlohmann::json& session,
                                                                   std::string& error) {
    // Points into the caller's JSON, at the bare list or at the session's events, so neither is
    // copied.
    const nlohmann::json* list = &session;
    std::vector<float> frameSeconds;
    std::string where;
    if (session.is_object()) {
        // An unknown key refuses the whole session, so a misspelt optional frameSeconds is
        // reported rather than ignored.
        for (const auto& [key, value] : session.items()) {
            if (std::find(std::begin(kSessionKeys), std::end(kSessionKeys), key) == std::end(kSessionKeys)) {
                error = key + ": not a key of a recorded session";
                return nullptr;
            }
        }
        if (session.contains("frameSeconds") &&
            !readFrameSeconds(session["frameSeconds"], frameSeconds, error))
            return nullptr;
        if (!session.contains("events")) {
            error = "events: missing";
            return nullptr;
        }
        list = &session["events"];
        where = "events";
    }
    const nlohmann::json& json = *list;
    if (!json.is_array()) {
        error =
            where.empty() ? "expected a list of timed events" : where + ": expected a list of timed events";
        return nullptr;
    }
    std::vector<TimedEvent> events;
    for (size_t i = 0; i < json.size(); ++i) {
        const nlohmann::json& item = json[i];
        std::string reason;
        TimedEvent timed;
        timed.frame = frameOf(item);
        if (timed.frame < 1) {
            reason = "frame: expected a frame number from 1";
        } else if (!events.empty() && timed.frame < events.back().frame) {
            // Equal frames are allowed; only a step back, such as 5 then 3, is refused.
            reason = "frame: " + std::to_string(timed.frame) + " comes after frame " +
                     std::to_string(events.back().frame) + "; events must be in frame order";
        } else if (inputEventFromJson(item, timed.event, reason, "frame")) {
            events.push_back(std::move(timed));
            continue;
        }
        // Only a rejected item gets here: a bad frame in the third event of a session reads
        // "events[2].frame: ...".
        error = where + "[" + std::to_string(i) + "]." + reason;
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ScriptedInputSource>(
        new ScriptedInputSource(std::move(events), std::move(frameSeconds)));
}

void ScriptedInputSource::poll(std::vector<InputEvent>& out) {
    ++frame_;
    // Events at frames 1, 1 and 3 come out as two on the first poll, none on the second and one on
    // the third.
    while (next_ < events_.size() && events_[next_].frame <= frame_)
        out.push_back(events_[next_++].event);
}

} // namespace engine
