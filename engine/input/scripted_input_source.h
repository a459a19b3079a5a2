#pragma once

// Plays a recorded or hand-written timeline of device events, one frame per poll.
//
// File format: a JSON list of events, each with the frame it arrives in, in frame order:
//   [{"frame": 1, "type": "keyDown", "key": "Space"},
//    {"frame": 3, "type": "keyUp", "key": "Space"},
//    {"frame": 5, "type": "touchBegan", "finger": 0, "position": [100, 80]}]
// The event keys are those of inputEventFromJson. Frame 1 is the first poll after the source
// is installed, which is the world's frame 1 when it is installed before the first step.
// Frames are integers from 1 that never decrease down the list (a timeline out of order is
// refused rather than re-sorted, as it is almost always an editing slip). Events of one frame
// keep their order in the file.
//
// A recorded session is an object instead: its "events" are such a list, and "frameSeconds"
// gives the real time of each frame of the recorded run, which a replay steps by (the keys
// "version", "scene", "seed", "players" and "screen" belong to the runner that made it).

#include "engine/input/input_event.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class ScriptedInputSource final : public InputSource {
public:
    struct TimedEvent {
        long frame = 0;
        InputEvent event;
    };

    // Null with `error` ("<file>: [3].key: ...") when the file is missing, is a directory, cannot
    // be read or is malformed.
    static std::unique_ptr<ScriptedInputSource> load(const std::string& filePath, std::string& error);
    static std::unique_ptr<ScriptedInputSource> fromJson(const nlohmann::json& json, std::string& error);
    // The file's JSON, or false with `error` ("<file>: cannot open: no such file").
    static bool readFile(const std::string& filePath, nlohmann::json& json, std::string& error);

    void poll(std::vector<InputEvent>& out) override;

    long framesPolled() const { return frame_; }
    // Whether every event has been handed out.
    bool finished() const { return next_ == events_.size(); }
    // A recorded session's frame times, one per frame from frame 1; empty for a plain timeline.
    const std::vector<float>& frameSeconds() const { return frameSeconds_; }

private:
    ScriptedInputSource(std::vector<TimedEvent> events, std::vector<float> frameSeconds);

    std::vector<TimedEvent> events_; // in frame order
    std::vector<float> frameSeconds_;
    size_t next_ = 0;
    long frame_ = 0;
};

} // namespace engine
