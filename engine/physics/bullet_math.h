/*
 * Converts vectors, quaternions and poses in both directions by overload; a pose goes through its
 * position and rotation.
 */
#pragma once

// Conversions between engine math and the simulation library's types. Internal to engine/physics.

#include "engine/core/math.h"

#include <LinearMath/btTransform.h>

namespace engine {

inline btVector3 toBullet(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toEngine(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBullet(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat toEngine(const btQuaternion& q) {
    // The engine quaternion is constructed w first, btQuaternion w last.
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform toBullet(const Pose& pose) {
    return btTransform(toBullet(pose.rotation), toBullet(pose.position));
}
inline Pose toEngine(const btTransform& t) {
    return {toEngine(t.getOrigin()), toEngine(t.getRotation())};
}
// Exact comparison without tolerance; q and -q count as different although they are the same
// rotation.
inline bool samePose(const Pose& a, const Pose& b) {
    return a.position == b.position && a.rotation == b.rotation;
}

} // namespace engine
