#pragma once

// The editor's Dear ImGui context, fed from the world's input system rather than from SDL: the
// panels then see exactly the events the game's input path delivers, so a scripted timeline
// drives them headless or in the window alike. Drawing goes through the OpenGL 3 renderer that
// the imgui package ships; a headless layer builds its frames and draws nothing.
//
// Coordinates: ImGui counts rows from the top, the engine's pixels from the bottom; the layer
// converts the mouse, and `toEngine` converts an item's rectangle back.

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"

struct ImGuiContext;

namespace engine {
class InputSystem;
}

namespace kx::editor {

class ImGuiLayer {
public:
    // `drawing`: a GL 3.3 context is current and frames are to be drawn into it.
    explicit ImGuiLayer(bool drawing);
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // Starts a frame from this frame's input (sampled already).
    void beginFrame(const engine::InputSystem& input, const engine::Screen& screen, float seconds);
    // Ends the frame; draws it into the current framebuffer when drawing.
    void endFrame();
    // Draws the last ended frame again (a window redraw between two editor frames).
    void draw();

    // The panels hold the pointer or the keyboard this frame: the scene tools leave it alone.
    bool wantsMouse() const;
    bool wantsKeyboard() const;

    // A rectangle of ImGui's screen (from the top) in the engine's pixels (from the bottom).
    engine::PixelRect toEngine(float minX, float minY, float maxX, float maxY) const;

private:
    ImGuiContext* context_ = nullptr; // owned
    bool drawing_ = false;
    bool frameOpen_ = false;
    float screenHeight_ = 0.0f;
};

} // namespace kx::editor
