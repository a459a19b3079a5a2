#pragma once

// Passes on what another input source delivers and keeps each event with the frame it arrived
// in (frame 1 is the first poll), so that a session played on real devices can be written out
// as a timeline and replayed.

#include "engine/input/scripted_input_source.h"

#include <memory>
#include <vector>

namespace engine {

class RecordingInputSource final : public InputSource {
public:
    explicit RecordingInputSource(std::unique_ptr<InputSource> devices) : devices_(std::move(devices)) {}

    void poll(std::vector<InputEvent>& out) override {
        ++frame_;
        const size_t first = out.size();
        devices_->poll(out);
        for (size_t i = first; i < out.size(); ++i)
            events_.push_back({frame_, out[i]});
    }

    const std::vector<ScriptedInputSource::TimedEvent>& events() const { return events_; }

private:
    std::unique_ptr<InputSource> devices_;
    std::vector<ScriptedInputSource::TimedEvent> events_;
    long frame_ = 0;
};

} // namespace engine
