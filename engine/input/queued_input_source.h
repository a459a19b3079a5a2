#pragma once

#include "engine/input/input_event.h"

#include <vector>

namespace engine {

// An input source that hands out whatever was pushed into it since the last poll. Tests and
// tools push device events and then step the world.
class QueuedInputSource final : public InputSource {
public:
    void push(InputEvent event) { queue_.push_back(std::move(event)); }
    void poll(std::vector<InputEvent>& out) override {
        out.insert(out.end(), queue_.begin(), queue_.end());
        queue_.clear();
    }

private:
    std::vector<InputEvent> queue_;
};

} // namespace engine
