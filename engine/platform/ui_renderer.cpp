/*
 * Draws the user interface and single-line labels in pixel coordinates with alpha blending. Each
 * draw first sets the GL state and the pixel projection, which the image and text steps then rely
 * on. Those steps fill the shared vertex batch, bind the colour program with the right texture,
 * and flush, in that order, so the batch is empty again before the next widget. Sprite textures
 * are loaded on demand and kept by name for the life of the renderer.
 */
#include "engine/platform/ui_renderer.h"

#include "engine/content/content_store.h"
#include "engine/platform/image_fill.h"
#include "engine/platform/png_image.h"
#include "engine/platform/text_painter.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

FillMode fillModeOf(Image::FillMethod method) {
    switch (method) {
    case Image::FillMethod::Horizontal:
        return FillMode::Horizontal;
    case Image::FillMethod::Vertical:
        return FillMode::Vertical;
    case Image::FillMethod::Radial:
        return FillMode::Radial;
    }
    // Reached only by a value outside the enum; it also gives the function a return on every path.
    return FillMode::Horizontal;
}

// Pixels per canvas unit of a widget: its screen rect over its local size.
float pixelsPerUnit(const Text& text, const PixelRect& rect) {
    const RectTransform* widget = text.rectTransform();
    const Vec2 local = widget ? widget->rectSize() : Vec2(0.0f);
    // Height decides the scale when there is one: a widget 40 units tall shown 80 pixels tall
    // gives 2, so a size 14 text is laid out at 28 pixels. Width stands in for a flat widget, and
    // 1 for a widget with no size or no RectTransform.
    if (local.y > 0.0f) return rect.height / local.y;
    if (local.x > 0.0f) return rect.width / local.x;
    return 1.0f;
}

} // namespace

void UiRenderer::beginScreenSpace(const Screen& screen) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, screen.width, screen.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // One unit is one pixel with y up, matching PixelRect, so positions go into the batch without
    // conversion.
    pixels_ = glm::ortho(0.0f, static_cast<float>(screen.width), 0.0f, static_cast<float>(screen.height));
}

void UiRenderer::draw(World& world, const Screen& screen) {
    const UiSystem* ui = world.findSystem<UiSystem>();
    // A world without a UI system returns here, before any GL state is touched.
    if (!ui) return;
    beginScreenSpace(screen);
    // Widgets draw one at a time, in order, so that later ones cover earlier ones whatever
    // texture each needs.
    for (const UiSystem::DrawItem& item : ui->drawList()) {
        // Graphics that are neither an Image nor a Text match no branch and draw nothing.
        if (const auto* image = dynamic_cast<const Image*>(item.graphic))
            drawImage(world, *image, item.rect);
        else if (const auto* text = dynamic_cast<const Text*>(item.graphic))
            drawText(*text, item.rect);
    }
    // Only blending is switched off again. The depth test, culling and scissor test stay disabled
    // and the viewport stays at full surface, so code that draws next can't count on their earlier
    // values.
    glDisable(GL_BLEND);
}

void UiRenderer::drawImage(World& world, const Image& image, const PixelRect& rect) {
    // Images of other types take the same path with an amount of 1, so their fillAmount has no
    // effect.
    const float amount = image.imageType == Image::ImageType::Filled ? image.fillAmount : 1.0f;
    const Vec4 color = image.color.toVec4();
    VertexBatch& batch = resources_.batch();
    for (const FillTriangle& t : fillTriangles(rect, fillModeOf(image.fillMethod), amount)) {
        // Sprites store their top row first, so v runs from the top.
        const Vec3 corners[3] = {Vec3(t.position[0], 0.0f), Vec3(t.position[1], 0.0f),
                                 Vec3(t.position[2], 0.0f)};
        const Vec2 uvs[3] = {
            {t.uv[0].x, 1.0f - t.uv[0].y}, {t.uv[1].x, 1.0f - t.uv[1].y}, {t.uv[2].x, 1.0f - t.uv[2].y}};
        batch.addTriangle(corners, uvs, color);
    }
    resources_.useColorProgram(pixels_, image.sprite.empty() ? resources_.white()
                                                             : spriteTexture(world, image.sprite));
    batch.flush();
}

void UiRenderer::drawText(const Text& text, const PixelRect& rect) {
    const FontAtlas* font = resources_.font();
    // Also keeps the fontTexture() dereference below from being reached without a font.
    if (!font || text.text.empty()) return;
    const Vec2 align = alignmentFactors(text.alignment);
    const TextLayout layout = font->layout(
        text.text, static_cast<float>(text.fontSize) * pixelsPerUnit(text, rect), text.lineSpacing, align.x);
    const float left = rect.x + (rect.width - layout.size.x) * align.x;
    // The spare height is split by align.y. In a rect at y 100 and 50 tall, a middle-aligned block
    // 20 tall has 30 to spare and gets its top at 150 - 15 = 135, leaving 15 above and 15 below.
    const float top = rect.y + rect.height - (rect.height - layout.size.y) * align.y;
    // The layout's origin is the first baseline, which lies one ascent below the top of the block.
    const glm::mat4 toScreen = glm::translate(glm::mat4(1.0f), Vec3(left, top - layout.ascent, 0.0f));
    addTextQuads(resources_.batch(), layout, toScreen, text.color.toVec4());
    resources_.useColorProgram(pixels_, *resources_.fontTexture());
    resources_.batch().flush();
}

const GlTexture& UiRenderer::spriteTexture(World& world, const std::string& sprite) {
    auto it = sprites_.find(sprite);
    if (it == sprites_.end()) {
        std::unique_ptr<GlTexture> texture;
        if (auto picture = readPng(world.content().fullPath("sprites/" + sprite + ".png")))
            texture = std::make_unique<GlTexture>(picture->width, picture->height, GlTexture::Format::Rgba,
                                                  picture->pixels.data());
        // A failed read is stored as null, so a missing file is tried once rather than every
        // frame. A file that appears or changes later isn't picked up by this renderer.
        it = sprites_.emplace(sprite, std::move(texture)).first;
    }
    return it->second ? *it->second : resources_.white();
}

void UiRenderer::drawLabel(std::string_view text, Vec2 topLeft, float fontSize, const Vec4& color,
                           const Screen& screen) {
    const FontAtlas* font = resources_.font();
    if (!font) return;
    beginScreenSpace(screen);
    // The font size is already in pixels here; no canvas scale applies.
    const TextLayout layout = font->layout(text, fontSize);
    const glm::mat4 toScreen =
        glm::translate(glm::mat4(1.0f), Vec3(topLeft.x, topLeft.y - layout.ascent, 0.0f));
    addTextQuads(resources_.batch(), layout, toScreen, color);
    resources_.useColorProgram(pixels_, *resources_.fontTexture());
    resources_.batch().flush();
    glDisable(GL_BLEND);
}

} // namespace engine
