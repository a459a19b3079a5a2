#include "engine/input/scripted_input_source.h"

#include "engine/input/input_event_json.h"

#include <algorithm>
#include <fstream>

namespace engine {

ScriptedInputSource::ScriptedInputSource(std::vector<TimedEvent> events) : events_(std::move(events)) {
    std::stable_sort(events_.begin(), events_.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.frame < b.frame; });
}

std::unique_ptr<ScriptedInputSource> ScriptedInputSource::load(const std::string& filePath,
                                                               std::string& error) {
    std::ifstream file(filePath);
    if (!file) {
        error = filePath + ": cannot open";
        return nullptr;
    }
    nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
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
        if (!item.is_object() || !item.contains("frame") || !item["frame"].is_number_integer() ||
            item["frame"].get<long>() < 1) {
            reason = "frame: expected a frame number from 1";
        } else if (inputEventFromJson(item, timed.event, reason, "frame")) {
            timed.frame = item["frame"].get<long>();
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
