/*
 * Draws each frame's lines with a pool of line renderers that grows on demand and does not shrink.
 * begin resets the count of used entries, addPolyline claims the next entry and sets its points,
 * width, colour and loop flag, and end hides those left unclaimed. addBox is one more caller of
 * addPolyline, with the box walked as a single path.
 */
#include "editor/ui/markup_lines.h"

#include "engine/render/line_renderer.h"
#include "engine/scene/world.h"

namespace kx::editor {
namespace {

constexpr float kLineWidth = 0.06f; // metres: thin, yet a pixel wide from the default distance

// The twelve edges of a box as one path (some edges are walked twice).
constexpr std::array<int, 16> kBoxPath{0, 1, 3, 2, 0, 4, 5, 1, 5, 7, 3, 7, 6, 2, 6, 4};

} // namespace

MarkupLines::MarkupLines(engine::World& world) : world_(world) {
    engine::SceneObject& root = world_.createObject("EditorMarkup");
    world_.keepAcrossSceneLoads(root);
    root_ = root.ref();
}

void MarkupLines::setVisible(bool visible) {
    if (engine::SceneObject* root = root_.get()) root->setActive(visible);
}

void MarkupLines::begin() {
    used_ = 0;
}

void MarkupLines::addPolyline(const std::vector<engine::Vec3>& points, const engine::Color& color,
                              bool loop) {
    engine::SceneObject* root = root_.get();
    // Fewer than two points make no line and take no entry from the pool.
    if (!root || points.size() < 2) return;
    // Creates a renderer only when all pooled ones are taken: after a frame of five lines, a frame
    // of three creates none.
    if (used_ == static_cast<int>(lines_.size())) {
        engine::SceneObject& line = world_.createObject("Line", root);
        line.addComponent<engine::LineRenderer>();
        lines_.push_back(line.ref());
    }
    engine::SceneObject* line = lines_[used_++].get();
    if (!line) return;
    // The end() of an earlier frame may have switched this entry off.
    line->setActive(true);
    auto* renderer = line->getComponent<engine::LineRenderer>();
    renderer->setPositions(points);
    renderer->startWidth = renderer->endWidth = kLineWidth;
    renderer->startColor = renderer->endColor = color;
    renderer->loop = loop;
}

void MarkupLines::addBox(const std::array<engine::Vec3, 8>& corners, const engine::Color& color) {
    std::vector<engine::Vec3> path;
    path.reserve(kBoxPath.size());
    for (int corner : kBoxPath)
        path.push_back(corners[corner]);
    addPolyline(path, color);
}

void MarkupLines::end() {
    // Entries from used_ on were not claimed this frame: with five pooled and three used, indexes
    // 3 and 4 are hidden.
    for (size_t i = used_; i < lines_.size(); ++i)
        if (engine::SceneObject* line = lines_[i].get()) line->setActive(false);
}

} // namespace kx::editor
