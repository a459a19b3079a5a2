#pragma once

// The engine's math layer: GLM types plus the conventions the gameplay code assumes.
//
// Units: metres, seconds, degrees (every angle in this header's API is in degrees unless
// the name says radians). Axes: +x right, +y up, +z forward.
//
// Rotations are GLM quaternions and rotate a vector with `q * v`. The sign conventions are
// those of the plain quaternion formulas (glm::angleAxis), which give:
//   - positive yaw (about +y) turns +z toward +x;
//   - positive pitch (about +x) turns +z toward -y, i.e. looks down;
//   - positive roll (about +z) turns +x toward +y.
// Euler angles are a Vec3 of degrees (x = pitch, y = yaw, z = roll), applied roll first, then
// pitch, then yaw: q = yaw * pitch * roll. They read back with every angle in [0, 360).
//
// Determinism: nothing here depends on the floating-point rounding mode. Build with the
// default -ffp-contract=off that -std=c++20 (no GNU extensions) implies, so that results do
// not change with the target's FMA support.

#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

// ---------------------------------------------------------------------------------------
// Constants

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The smallest positive float (the denormal minimum, about 1.4e-45). `approximately` uses a
// few multiples of it as its absolute tolerance; see there.
inline constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

// Vectors shorter than this normalise to zero (normalizeOrZero, lookRotation, ...).
inline constexpr float kNormalizeEpsilon = 1e-5f;

inline constexpr Vec3 kZero3{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 kOne3{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kBack{0.0f, 0.0f, -1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kDown{0.0f, -1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kLeft{-1.0f, 0.0f, 0.0f};
inline constexpr Vec2 kZero2{0.0f, 0.0f};
// glm::quat takes (w, x, y, z) in its constructor whatever the storage order.
inline constexpr Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// ---------------------------------------------------------------------------------------
// Scalars

constexpr float toRadians(float degrees) {
    return degrees * kDeg2Rad;
}
constexpr float toDegrees(float radians) {
    return radians * kRad2Deg;
}

// Clamp tests the minimum first, so min > max is defined: value < min gives min, otherwise
// value > max gives max, otherwise value. (clamp(5, 10, 0) == 10, clamp(-5, 10, 0) == 10.)
constexpr float clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
constexpr int clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
constexpr float clamp01(float value) {
    return clamp(value, 0.0f, 1.0f);
}

// "Approximately equal": a == b, or |a - b| < max(1e-6 * max(|a|, |b|), 8 * kEpsilon).
// The relative term covers ordinary magnitudes (about 17 ulp); the absolute term is a few
// multiples of the smallest positive float, so near zero only (nearly) exact equality counts.
// The a == b test keeps approximately(x, x) true even where denormals are flushed to zero.
bool approximately(float a, float b);

// Round to the nearest integer, halves to even (16.5 -> 16, 17.5 -> 18, -0.5 -> 0,
// -1.5 -> -2), whatever the current rounding mode. roundToInt saturates at the int range and
// maps NaN to 0.
float roundHalfEven(float value);
int roundToInt(float value);
int floorToInt(float value);
int ceilToInt(float value);

// 1 for value >= 0 (including +0 and -0), -1 otherwise.
constexpr float sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

// Interpolation. lerp clamps t to [0, 1]; lerpUnclamped does not.
constexpr float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float lerp(float a, float b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float value);
// Hermite ease between from and to, t clamped to [0, 1].
float smoothStep(float from, float to, float t);

// t wrapped into [0, length) (length > 0); repeat(-1, 3) == 2.
float repeat(float t, float length);
// t bounced back and forth between 0 and length.
float pingPong(float t, float length);

// Shortest signed difference target - current, in (-180, 180].
float deltaAngle(float current, float target);
// Interpolates angles along the shortest way round (t clamped to [0, 1]). The result is not
// wrapped: lerpAngle(350, 10, 0.5) == 360.
float lerpAngle(float a, float b, float t);

// Moves current toward target by at most maxDelta, never past it. A negative maxDelta moves
// away from the target.
float moveTowards(float current, float target, float maxDelta);
// moveTowards for angles, along the shortest way round; arrives exactly at target.
float moveTowardsAngle(float current, float target, float maxDelta);

// Critically damped follow (the closed-form approximation of Game Programming Gems 4,
// ch. 1.10): reaches the target in roughly smoothTime seconds, never overshoots it, and
// limits the speed to maxSpeed. `velocity` is the caller's state, read and written each call.
// dt <= 0 returns current and leaves velocity alone. smoothTime is at least 1e-4.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = kInfinity);
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed = kInfinity);

// ---------------------------------------------------------------------------------------
// Vectors

inline float dot(const Vec3& a, const Vec3& b) {
    return glm::dot(a, b);
}
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return glm::cross(a, b);
}
inline float sqrMagnitude(const Vec3& v) {
    return glm::dot(v, v);
}
inline float magnitude(const Vec3& v) {
    return std::sqrt(glm::dot(v, v));
}
inline float magnitude(const Vec2& v) {
    return std::sqrt(glm::dot(v, v));
}
inline float distance(const Vec3& a, const Vec3& b) {
    return magnitude(b - a);
}
inline float distance(const Vec2& a, const Vec2& b) {
    return magnitude(b - a);
}

// v / |v|, or zero when |v| < kNormalizeEpsilon (1e-5). Never NaN for finite input.
Vec3 normalizeOrZero(const Vec3& v);
Vec2 normalizeOrZero(const Vec2& v);
// v shortened to at most maxLength.
Vec3 clampMagnitude(const Vec3& v, float maxLength);

Vec3 lerpUnclamped(const Vec3& a, const Vec3& b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
Vec2 lerpUnclamped(const Vec2& a, const Vec2& b, float t);
Vec2 lerp(const Vec2& a, const Vec2& b, float t);
// Moves current toward target by at most maxDistance, never past it.
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance);
// Vector smoothDamp: the same follow, the speed limit on the length of the step.
Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = kInfinity);

// Unsigned angle between two directions in [0, 180] degrees; 0 if either is (nearly) zero.
float angle(const Vec3& from, const Vec3& to);
// angle(from, to), positive when from turns to `to` the positive way about axis (so
// signedAngle(kForward, kRight, kUp) == +90, matching positive yaw).
float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
// v with its component along normal removed (normal need not be unit; zero normal gives v).
Vec3 projectOnPlane(const Vec3& v, const Vec3& planeNormal);
// The component of v along onNormal (zero normal gives zero).
Vec3 project(const Vec3& v, const Vec3& onNormal);
// |a - b| < tolerance.
bool nearlyEqual(const Vec3& a, const Vec3& b, float tolerance = 1e-5f);

// ---------------------------------------------------------------------------------------
// Rotations

// Rotation of `degrees` about `axis` (normalised here; a zero axis gives the identity).
Quat angleAxis(float degrees, const Vec3& axis);

// Euler degrees (x = pitch, y = yaw, z = roll) -> q = yaw * pitch * roll.
Quat fromEuler(const Vec3& degrees);
inline Quat fromEuler(float pitch, float yaw, float roll) {
    return fromEuler(Vec3(pitch, yaw, roll));
}
// Back to Euler degrees, each in [0, 360). Pitch comes back in [0, 90] or [270, 360); at
// +-90 pitch (gimbal lock) the roll reads 0 and the yaw takes the whole turn about +y.
Vec3 toEuler(const Quat& q);

// The rotation whose +z axis points along `forward` and whose +y axis is as close to `up` as
// possible. Written for +z forward (GLM's lookAt assumes -z).
//   - forward (nearly) zero: the identity (or `current`, in the overload that takes it).
//   - forward parallel to up (looking straight up or down): a finite rotation that is a pure
//     pitch of +-90 for the default up, i.e. yaw 0 and the top of the view toward -z / +z.
// lookRotation(kRight) has yaw 90; lookRotation(kBack) has yaw 180.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat lookRotation(const Vec3& forward, const Vec3& up, const Quat& current);

// Shortest rotation that turns direction `from` into direction `to` (identity for zero input).
Quat fromToRotation(const Vec3& from, const Vec3& to);

// Angle between two rotations in [0, 180] degrees (q and -q are the same rotation).
float angleBetween(const Quat& a, const Quat& b);
// Turns from toward to by at most maxDegrees, never past it. Negative maxDegrees turns away,
// up to the opposite rotation.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);

// Spherical interpolation along the shortest arc; slerp clamps t to [0, 1].
Quat slerpUnclamped(const Quat& a, const Quat& b, float t);
Quat slerp(const Quat& a, const Quat& b, float t);
// Normalised linear interpolation along the shortest arc, t clamped to [0, 1]. Cheaper than
// slerp; the speed is not constant.
Quat lerp(const Quat& a, const Quat& b, float t);

// Only the rotation about +y: the heading of q's forward projected on the ground. Looking
// straight up or down, the heading is taken from q's up axis instead.
Quat yawOnly(const Quat& q);

// q normalised, or the identity if q is (nearly) zero or not finite.
Quat normalizeOrIdentity(const Quat& q);
inline Quat inverse(const Quat& q) {
    return glm::inverse(q);
}
inline Vec3 forwardOf(const Quat& q) {
    return q * kForward;
}
inline Vec3 upOf(const Quat& q) {
    return q * kUp;
}
inline Vec3 rightOf(const Quat& q) {
    return q * kRight;
}
// angleBetween(a, b) < toleranceDegrees.
bool nearlyEqual(const Quat& a, const Quat& b, float toleranceDegrees = 1e-3f);

// ---------------------------------------------------------------------------------------
// Pose: a position and a rotation (no scale).

struct Pose {
    Vec3 position{0.0f, 0.0f, 0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    // Local point / direction -> the space the pose is expressed in.
    Vec3 transformPoint(const Vec3& local) const { return position + rotation * local; }
    Vec3 transformDirection(const Vec3& local) const { return rotation * local; }
    Vec3 inverseTransformPoint(const Vec3& point) const {
        return glm::inverse(rotation) * (point - position);
    }
    Pose inverse() const {
        Quat inv = glm::inverse(rotation);
        return {inv * -position, inv};
    }
    // (a * b) applies b first, then a: (a * b).transformPoint(p) == a.transformPoint(b.transformPoint(p)).
    friend Pose operator*(const Pose& a, const Pose& b) {
        return {a.transformPoint(b.position), a.rotation * b.rotation};
    }
};

// ---------------------------------------------------------------------------------------
// Colours: linear RGBA in 0..1 (components may leave that range; nothing clamps them).

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    static const Color white, black, red, green, blue, yellow, cyan, magenta, grey, gray, clear;

    constexpr Vec4 toVec4() const { return {r, g, b, a}; }
    static constexpr Color fromVec4(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
    // The same colour with another alpha.
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }

    friend constexpr bool operator==(const Color&, const Color&) = default;
    friend constexpr Color operator+(const Color& x, const Color& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend constexpr Color operator-(const Color& x, const Color& y) {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    // Component-wise product (tinting).
    friend constexpr Color operator*(const Color& x, const Color& y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend constexpr Color operator*(float s, const Color& x) { return x * s; }
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

constexpr Color lerpUnclamped(const Color& a, const Color& b, float t) {
    return {lerpUnclamped(a.r, b.r, t), lerpUnclamped(a.g, b.g, t), lerpUnclamped(a.b, b.b, t),
            lerpUnclamped(a.a, b.a, t)};
}
// Component-wise, t clamped to [0, 1].
constexpr Color lerp(const Color& a, const Color& b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}

} // namespace engine
