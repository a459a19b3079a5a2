#pragma once

// A box that cuts a hole in the navigation mesh while it is enabled and `carve` is on (a
// locked door, a crate). The hole is the box, rotated by the node's yaw and scaled by its
// scale, widened by the agent radius so that agents keep clear of it. It moves with its node:
// a move beyond `carveMoveThreshold`, or a turn of more than a few degrees, re-carves. An
// obstacle that does not carve has no effect on agents.

#include "engine/scene/component.h"

namespace engine {

class NavObstacle : public Reflect<NavObstacle, Component> {
public:
    static constexpr const char* kTypeName = "NavObstacle";
    static void describe(TypeBuilder<NavObstacle>& t);

    Vec3 center{0.0f};               // local offset of the box from the node, metres
    Vec3 size{1.0f};                 // local size of the box, metres
    bool carve = false;              // cut the mesh while enabled
    float carveMoveThreshold = 0.1f; // metres of movement before the hole follows

    // The box in world space.
    Vec3 worldCenter() const;
    Vec3 worldHalfExtents() const;
    float worldYaw() const; // degrees

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};

} // namespace engine
