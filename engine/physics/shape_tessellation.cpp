#include "engine/physics/shape_tessellation.h"

#include <array>

namespace engine {

namespace {

constexpr int kSegments = 8;                                      // around the axis
constexpr std::array<float, 3> kCapLatitudes{0.0f, 45.0f, 90.0f}; // degrees, per hemisphere

void appendQuad(std::vector<Vec3>& out, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    // Poles make one of the two triangles degenerate; drop it.
    if (sqrMagnitude(cross(b - a, c - a)) > 1e-12f) out.insert(out.end(), {a, b, c});
    if (sqrMagnitude(cross(c - a, d - a)) > 1e-12f) out.insert(out.end(), {a, c, d});
}

// A point built for a capsule along y, turned onto the requested axis by a proper rotation
// so that the winding stays outward.
Vec3 onAxis(const Vec3& p, int axis) {
    if (axis == 0) return {p.y, -p.x, p.z};
    if (axis == 2) return {p.x, -p.z, p.y};
    return p;
}

} // namespace

void appendBoxTriangles(std::vector<Vec3>& out, const Vec3& center, const Vec3& h) {
    // Each face from its outward normal n and tangents u, v with u x v = n.
    const std::array<std::array<Vec3, 3>, 6> faces{{
        {Vec3(h.x, 0, 0), Vec3(0, h.y, 0), Vec3(0, 0, h.z)},
        {Vec3(-h.x, 0, 0), Vec3(0, 0, h.z), Vec3(0, h.y, 0)},
        {Vec3(0, h.y, 0), Vec3(0, 0, h.z), Vec3(h.x, 0, 0)},
        {Vec3(0, -h.y, 0), Vec3(h.x, 0, 0), Vec3(0, 0, h.z)},
        {Vec3(0, 0, h.z), Vec3(h.x, 0, 0), Vec3(0, h.y, 0)},
        {Vec3(0, 0, -h.z), Vec3(0, h.y, 0), Vec3(h.x, 0, 0)},
    }};
    for (const auto& [n, u, v] : faces) {
        Vec3 c = center + n;
        appendQuad(out, c - u - v, c + u - v, c + u + v, c - u + v);
    }
}

void appendCapsuleTriangles(std::vector<Vec3>& out, const Vec3& center, float radius, float halfSegment,
                            int axis) {
    // Latitude rings from the bottom pole to the top one; each hemisphere is shifted by the
    // straight part, whose two equator rings bound the cylinder.
    std::vector<std::pair<float, float>> rings; // latitude degrees, height offset
    for (auto it = kCapLatitudes.rbegin(); it != kCapLatitudes.rend(); ++it)
        rings.emplace_back(-*it, -halfSegment);
    for (float latitude : kCapLatitudes)
        rings.emplace_back(latitude, halfSegment);

    auto point = [&](size_t ring, int segment) {
        float latitude = toRadians(rings[ring].first);
        float longitude = toRadians(360.0f * static_cast<float>(segment) / kSegments);
        Vec3 p(std::cos(latitude) * std::sin(longitude), std::sin(latitude),
               std::cos(latitude) * std::cos(longitude));
        p *= radius;
        p.y += rings[ring].second;
        return center + onAxis(p, axis);
    };
    for (size_t ring = 0; ring + 1 < rings.size(); ++ring) {
        if (rings[ring] == rings[ring + 1]) continue;
        for (int segment = 0; segment < kSegments; ++segment) {
            appendQuad(out, point(ring, segment), point(ring, segment + 1), point(ring + 1, segment + 1),
                       point(ring + 1, segment));
        }
    }
}

} // namespace engine
