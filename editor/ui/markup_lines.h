#pragma once

// Lines the editor draws into its world: the selection's outline, routes, spawn points and
// trigger zones. They are line renderers on children of one root object that survives scene
// loads, so the scene renderer draws them with the scene; each frame states its lines anew
// (begin, add..., end) and the renderers left over are switched off.

#include "engine/core/math.h"
#include "engine/scene/object_ref.h"

#include <array>
#include <vector>

namespace engine {
class World;
}

namespace kx::editor {

class MarkupLines {
public:
    explicit MarkupLines(engine::World& world);

    void setVisible(bool visible);
    void begin();
    void addPolyline(const std::vector<engine::Vec3>& points, const engine::Color& color, bool loop = false);
    // A box given by its corners: bit 0 of the index picks +x, bit 1 +y, bit 2 +z.
    void addBox(const std::array<engine::Vec3, 8>& corners, const engine::Color& color);
    void end();

    // Lines stated by the last frame.
    int lineCount() const { return used_; }

private:
    engine::World& world_; // non-owning: the editor's world
    engine::ObjectRef root_;
    std::vector<engine::ObjectRef> lines_;
    int used_ = 0;
};

} // namespace kx::editor
