#pragma once

#include <cstdint>

namespace engine {

// The world's clocks. Inside a physics-step callback `deltaTime` reads the fixed step.
struct Time {
    float deltaTime = 0.0f; // scaled frame time (the fixed step inside physics steps)
    float unscaledDeltaTime = 0.0f;
    double time = 0.0; // scaled game clock
    double unscaledTime = 0.0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;               // 0 stops physics steps and game time
    float maximumDeltaTime = 1.0f / 3.0f; // scaled frame time is clamped to this
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

} // namespace engine
