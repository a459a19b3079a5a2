#pragma once

#include "engine/core/math.h"

namespace engine {

// An axis-aligned box in world space, as a centre and half extents.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f}; // half the size along each axis, >= 0

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool contains(const Vec3& point) const {
        Vec3 d = glm::abs(point - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool intersects(const Bounds& other) const {
        Vec3 d = glm::abs(other.center - center);
        Vec3 e = extents + other.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    static Bounds fromMinMax(const Vec3& min, const Vec3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
};

} // namespace engine
