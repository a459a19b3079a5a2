/*
 * Turns clock readings into clamped frame times and keeps a running average of the unclamped ones.
 */
#include "engine/platform/frame_clock.h"

#include <algorithm>

namespace engine {

float FrameClock::tick() {
    return tickAt(std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
}

float FrameClock::tickAt(double nowSeconds) {
    const std::optional<double> previous = previous_;
    previous_ = nowSeconds;
    if (!previous) return std::min(kFirstFrameSeconds, maxFrameSeconds_);
    const float elapsed = static_cast<float>(std::max(0.0, nowSeconds - *previous));
    constexpr float kAverageWeight = 0.05f;
    // The first measured interval seeds the average; later ones pull it by a twentieth, so 0.020
    // followed by 0.040 gives 0.021.
    average_ = average_ == 0.0f ? elapsed : average_ + (elapsed - average_) * kAverageWeight;
    return std::min(elapsed, maxFrameSeconds_);
}

} // namespace engine
