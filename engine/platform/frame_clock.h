#pragma once

#include <chrono>
#include <optional>

namespace engine {

// Real time between frames for the frame loop, clamped so that a stall (a breakpoint, a window
// being dragged, a slow first frame) hands the world one bounded step instead of a huge one.
// The world then splits the frame into its fixed physics steps itself.
class FrameClock {
public:
    // [Limit: maxFrameSeconds > 0]
    explicit FrameClock(float maxFrameSeconds = 0.1f) : maxFrameSeconds_(maxFrameSeconds) {}

    // Seconds since the previous tick, in [0, maxFrameSeconds]. The first tick has nothing to
    // measure and returns kFirstFrameSeconds (clamped too): a zero-length first frame would
    // surprise per-frame code that divides by the frame time.
    static constexpr float kFirstFrameSeconds = 1.0f / 60.0f;
    float tick();
    // The same with an explicit time in seconds (any monotonic origin).
    float tickAt(double nowSeconds);

    // Exponential average of the unclamped frame times (about the last 20 frames), for the
    // frame-time readout; 0 before the second tick.
    float averageFrameSeconds() const { return average_; }

private:
    float maxFrameSeconds_;
    std::optional<double> previous_;
    float average_ = 0.0f;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace engine
