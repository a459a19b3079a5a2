#pragma once

// Draws the screen-space user interface over every camera's view: the UI system's draw list
// (canvases by sort order, widgets depth first), in pixels of the whole surface with the origin
// at the bottom-left. Images draw their colour, times their sprite when one is found as
// content file "sprites/<name>.png"; filled images draw their filled part only. Texts lay out
// in their rect by their alignment, at their font size times the canvas scale.

#include "engine/platform/gl_resources.h"
#include "engine/render/screen.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Image;
class Text;
class World;
struct PixelRect;

class UiRenderer {
public:
    // `resources` must outlive the renderer.
    explicit UiRenderer(GlResources& resources) : resources_(resources) {}

    void draw(World& world, const Screen& screen);

    // One line of text with its top-left corner at `topLeft` (pixels, origin bottom-left).
    void drawLabel(std::string_view text, Vec2 topLeft, float fontSize, const Vec4& color,
                   const Screen& screen);

private:
    void beginScreenSpace(const Screen& screen);
    void drawImage(World& world, const Image& image, const PixelRect& rect);
    void drawText(const Text& text, const PixelRect& rect);
    // The sprite's texture, loaded on first use; white when the sprite has no file.
    const GlTexture& spriteTexture(World& world, const std::string& sprite);

    GlResources& resources_; // non-owning: the window owns both
    glm::mat4 pixels_{1.0f};
    std::map<std::string, std::unique_ptr<GlTexture>, std::less<>> sprites_; // null: no file
};

} // namespace engine
