#pragma once

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen as seen in the current frame. Positions are pixels, origin
// bottom-left. A touch that ends is still listed in the frame it ended (phase Ended or
// Cancelled) and is gone the next frame.
struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f, 0.0f};
    Vec2 delta{0.0f, 0.0f};         // movement since the previous frame
    Vec2 pressPosition{0.0f, 0.0f}; // where the finger went down
    TouchPhase phase = TouchPhase::Began;

    bool finished() const { return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled; }
};

} // namespace engine
