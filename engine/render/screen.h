#pragma once

namespace engine {

// The size of the drawing surface in pixels. The window backend writes it when the window is
// created or resized; headless worlds keep the default.
struct Screen {
    int width = 1280;
    int height = 720;

    float aspect() const {
        return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    }
};

} // namespace engine
