#pragma once

#include "engine/input/input_event.h"

#include <memory>
#include <vector>

namespace engine {

// The window's device events, queued as the window pumps SDL and handed to the input layer
// when it polls (once per frame, in arrival order). The queue is shared between the window
// and the sources it hands out, so either may be destroyed first.
class SdlInputSource : public InputSource {
public:
    using Queue = std::vector<InputEvent>;
    explicit SdlInputSource(std::shared_ptr<Queue> queue) : queue_(std::move(queue)) {}

    void poll(std::vector<InputEvent>& out) override;

private:
    std::shared_ptr<Queue> queue_;
};

} // namespace engine
