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
    if (frame.is_number_unsigned())
        return frame.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<long>::max())
                   ? frame.get<long>()
                   : 0;
    return frame.is_number_integer() ? std::max<long>(0, frame.get<long>()) : 0;
}

} // namespace

ScriptedInputSource::ScriptedInputSource(std::vector<TimedEvent> events) : events_(std::move(events)) {}

std::unique_ptr<ScriptedInputSource> ScriptedInputSource::load(const std::string& filePath,
                                                               std::string& error) {
    if (std::string reason = unreadableReason(filePath); !reason.empty()) {
        error = filePath + ": " + reason;
        return nullptr;
    }
    std::ifstream file(filePath);
    if (!file) {
        error = filePath + ": cannot open";
        return nullptr;
    }
    // Copying the stream into a string turns a read error into short text (then "not valid
    // JSON") instead of a stream exception.
    std::ostringstream text;
    text << file.rdbuf();
    nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) {
        error = filePath + ": not valid JSON";
        return nullptr;
    }
    auto source = fromJson(json, error);
    if (!source) error = filePath + ": " + error;
    return source;
}

std::unique_ptr<ScriptedInputSource> ScriptedInputSource::fromJson(const nlohmann::json& json,
                                                                   std::string& error) {
    if (!json.is_array()) {
        error = "expected a list of timed events";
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
            reason = "frame: " + std::to_string(timed.frame) + " comes after frame " +
                     std::to_string(events.back().frame) + "; events must be in frame order";
        } else if (inputEventFromJson(item, timed.event, reason, "frame")) {
            events.push_back(std::move(timed));
            continue;
        }
        error = "[" + std::to_string(i) + "]." + reason;
        return nullptr;
    }
    return std::unique_ptr<ScriptedInputSource>(new ScriptedInputSource(std::move(events)));
}

void ScriptedInputSource::poll(std::vector<InputEvent>& out) {
    ++frame_;
    while (next_ < events_.size() && events_[next_].frame <= frame_)
        out.push_back(events_[next_++].event);
}

} // namespace engine
