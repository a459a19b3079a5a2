/*
 * Implements scalar, angle, vector and rotation arithmetic as functions that keep no state between
 * calls; the follow functions carry their velocity in a variable the caller owns. Angle helpers
 * reduce to repeat and deltaAngle, which choose the short way round. Rotations are built and read
 * back in double precision through Quatd and narrowed to float at the end, while the blends work
 * directly on float quaternions and renormalise. Degenerate input, such as a zero axis or a zero
 * length, is caught before the division it would spoil and given a fixed result.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <climits>

namespace engine {

namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kDeg2RadD = kPiD / 180.0;
constexpr double kRad2DegD = 180.0 / kPiD;

// An angle in degrees wrapped into [0, 360) as a float (a value that rounds to 360 reads 0).
float wrap360(double degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 here and the next line lifts it to 270.
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) d += 360.0;
    float f = static_cast<float>(d);
    // A tiny negative angle such as -1e-10 becomes just under 360 as a double but rounds to
    // 360.0f. Written as a negated test, this also turns NaN into 0.
    if (!(f < 360.0f)) f = 0.0f;
    return f + 0.0f; // -0 -> +0
}

struct Quatd {
    double w, x, y, z;
};

// Normalises while widening, so callers can treat the result as a unit quaternion; a zero
// quaternion stays zero instead of being divided by zero.
Quatd toDouble(const Quat& q) {
    Quatd r{q.w, q.x, q.y, q.z};
    double n = std::sqrt(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z);
    if (n > 0.0) {
        r.w /= n;
        r.x /= n;
        r.y /= n;
        r.z /= n;
    }
    return r;
}

// Hamilton product: the result applies b first, then a, so the order of arguments matters.
Quatd mul(const Quatd& a, const Quatd& b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Quat toFloat(const Quatd& q) {
    return Quat(static_cast<float>(q.w), static_cast<float>(q.x), static_cast<float>(q.y),
                static_cast<float>(q.z));
}

// A rotation from the columns of an orthonormal matrix (right, up, forward).
Quat fromBasis(const Vec3& r, const Vec3& u, const Vec3& f) {
    const double m00 = r.x, m10 = r.y, m20 = r.z;
    const double m01 = u.x, m11 = u.y, m21 = u.z;
    const double m02 = f.x, m12 = f.y, m22 = f.z;
    const double trace = m00 + m11 + m22;
    Quatd q;
    // Each branch solves for a quaternion component that is well away from zero and divides the
    // others by s, four times that component. Half a turn of yaw has trace -1 and m11 = 1, so the
    // third branch gives s = 4 and q = (0, 0, 1, 0); the first would divide by zero.
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        q = {0.25 * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q = {(m21 - m12) / s, 0.25 * s, (m01 + m10) / s, (m02 + m20) / s};
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q = {(m02 - m20) / s, (m01 + m10) / s, 0.25 * s, (m12 + m21) / s};
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25 * s};
    }
    double n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    if (q.w < 0.0) n = -n; // canonical form: w >= 0
    return toFloat({q.w / n, q.x / n, q.y / n, q.z / n});
}

} // namespace

// ---------------------------------------------------------------------------------------
// Scalars

bool approximately(float a, float b) {
    // Needed for equal infinities too: their difference is NaN, which would fail the comparison
    // below.
    if (a == b) return true;
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * kEpsilon);
    return std::fabs(b - a) < tolerance;
}

float roundHalfEven(float value) {
    if (!std::isfinite(value)) return value;
    if (std::fabs(value) >= 8388608.0f) return value; // 2^23: every such float is an integer
    const double v = value;
    const double f = std::floor(v);
    const double diff = v - f; // exact
    double r;
    // A tie goes to whichever neighbour is even: 2.5 has f = 2 and stays at 2, 3.5 has f = 3 and
    // goes to 4, and -1.5 has f = -2 and stays at -2.
    if (diff < 0.5)
        r = f;
    else if (diff > 0.5)
        r = f + 1.0;
    else
        r = (std::fmod(f, 2.0) == 0.0) ? f : f + 1.0;
    // Adding +0 turns a negative zero into a positive one.
    return static_cast<float>(r) + 0.0f;
}

namespace {
// Converting NaN or an out-of-range float to int is undefined behaviour, so those cases are
// settled before the cast. The upper test uses >= because 2^31 is one more than INT_MAX; the lower
// uses < because -2^31 is itself a valid int.
int saturatingInt(float r) {
    if (std::isnan(r)) return 0;
    if (r >= 2147483648.0f) return INT_MAX;
    if (r < -2147483648.0f) return INT_MIN;
    return static_cast<int>(r);
}
} // namespace

int roundToInt(float value) {
    return saturatingInt(roundHalfEven(value));
}
int floorToInt(float value) {
    return saturatingInt(std::floor(value));
}
int ceilToInt(float value) {
    return saturatingInt(std::ceil(value));
}

float inverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    // Also works for a descending range: inverseLerp(10, 0, 2.5) is -7.5 / -10 = 0.75.
    return clamp01((value - a) / (b - a));
}

float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    // The cubic 3t^2 - 2t^3 has zero slope at both ends; t = 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    float r = t - std::floor(t / length) * length;
    // Rounding can land the result just outside the range. For t = -1e-9 and length 3 the sum
    // rounds to 3, which must read as 0 to keep the result below length.
    if (r < 0.0f) r = 0.0f;
    if (r >= length) r = 0.0f;
    return r;
}

float pingPong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    // One full cycle is there and back, 2 * length. With t = 5 and length 3, repeat leaves 5 and
    // the fold gives 3 - |5 - 3| = 1.
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float deltaAngle(float current, float target) {
    // From 10 to 350 the wrapped difference is 340, which becomes -20; exactly 180 stays positive.
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = deltaAngle(current, target);
    // Returns the caller's own target, not the equivalent current + delta: from 350 to 10 with
    // maxDelta 30 the result is 10, not 370. A partial step is not wrapped, so maxDelta 15 gives
    // 365.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return moveTowards(current, current + delta, maxDelta);
}

namespace {
// exp(-omega * dt) by the Gems 4 polynomial.
float dampingFactor(float omega, float dt) {
    // Close to the true exponential for small x: x = 1 gives 1 / 2.715 = 0.3683 against 0.3679.
    const float x = omega * dt;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}
} // namespace

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    if (!(dt > 0.0f)) return current;
    // The floor avoids a division by zero below, and keeps an infinite maxSpeed times smoothTime
    // from becoming NaN.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float e = dampingFactor(omega, dt);
    const float originalTarget = target;
    // The speed limit works by capping the distance the spring sees. With maxSpeed 10 and
    // smoothTime 0.5 the cap is 5, so going from 0 to 100 steers toward a temporary target of 5.
    const float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
    float change = current - target;
    if (change < -maxChange) change = -maxChange;
    if (change > maxChange) change = maxChange;
    target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // Never overshoot: once past the target (in the direction we were heading), stop on it.
    const float before = originalTarget - current;
    // Overshoot is measured against the original target, because the local one may have been
    // pulled closer by the cap.
    const float after = output - originalTarget;
    if ((before > 0.0f && after > 0.0f) || (before < 0.0f && after < 0.0f)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed) {
    // Moves the target to the equivalent angle nearest current, so 350 to 10 follows toward 370.
    // The result may therefore leave [0, 360).
    target = current + deltaAngle(current, target);
    return smoothDamp(current, target, velocity, smoothTime, dt, maxSpeed);
}

// ---------------------------------------------------------------------------------------
// Vectors

Vec3 normalizeOrZero(const Vec3& v) {
    const float len = magnitude(v);
    // The negated test rejects NaN, and isfinite rejects infinite lengths, including those from a
    // squared length that overflows.
    if (!(len >= kNormalizeEpsilon) || !std::isfinite(len)) return Vec3(0.0f);
    return v / len;
}

Vec2 normalizeOrZero(const Vec2& v) {
    const float len = magnitude(v);
    if (!(len >= kNormalizeEpsilon) || !std::isfinite(len)) return Vec2(0.0f);
    return v / len;
}

Vec3 clampMagnitude(const Vec3& v, float maxLength) {
    maxLength = std::max(0.0f, maxLength);
    const float sqr = sqrMagnitude(v);
    // Comparing squares avoids a square root for short vectors; inside the branch sqr is above
    // zero, so the division is defined.
    if (sqr > maxLength * maxLength) return v * (maxLength / std::sqrt(sqr));
    return v;
}

Vec3 lerpUnclamped(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}
Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}
Vec2 lerpUnclamped(const Vec2& a, const Vec2& b, float t) {
    return a + (b - a) * t;
}
Vec2 lerp(const Vec2& a, const Vec2& b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 diff = target - current;
    const float sqr = sqrMagnitude(diff);
    // The zero test stands apart because a negative maxDistance skips the second condition and
    // would then divide by a zero length.
    if (sqr == 0.0f || (maxDistance >= 0.0f && sqr <= maxDistance * maxDistance)) return target;
    return current + diff * (maxDistance / std::sqrt(sqr));
}

Vec3 smoothDamp(const Vec3& current, const Vec3& targetIn, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
    if (!(dt > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float e = dampingFactor(omega, dt);
    const float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
    Vec3 change = current - targetIn;
    const float sqr = sqrMagnitude(change);
    // Scales the whole vector so the capped step keeps its direction, which capping each component
    // would not.
    if (sqr > maxChange * maxChange) change *= maxChange / std::sqrt(sqr);
    const Vec3 target = current - change;
    const Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    Vec3 output = target + (change + temp) * e;
    // A positive dot product means the output lies beyond the plane through the target that faces
    // the starting point.
    if (dot(targetIn - current, output - targetIn) > 0.0f) {
        output = targetIn;
        velocity = Vec3(0.0f);
    }
    return output;
}

float angle(const Vec3& from, const Vec3& to) {
    const glm::dvec3 a(from), b(to);
    if (glm::dot(a, a) * glm::dot(b, b) < 1e-30) return 0.0f;
    // The cross length and the dot product share the factor |a||b|, which cancels in atan2, so no
    // normalising is needed. Unlike acos, this stays precise near 0 and 180 degrees.
    return static_cast<float>(std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)) * kRad2DegD);
}

float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    const float unsignedAngle = angle(from, to);
    return dot(axis, cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vec3 projectOnPlane(const Vec3& v, const Vec3& planeNormal) {
    const float sqr = sqrMagnitude(planeNormal);
    if (sqr < std::numeric_limits<float>::epsilon()) return v;
    // Dividing by the squared length allows a normal of other than unit length: v = (3, 4, 0) with
    // normal (0, 2, 0) subtracts (0, 2, 0) * 8 / 4 and leaves (3, 0, 0).
    return v - planeNormal * (dot(v, planeNormal) / sqr);
}

Vec3 project(const Vec3& v, const Vec3& onNormal) {
    const float sqr = sqrMagnitude(onNormal);
    if (sqr < std::numeric_limits<float>::epsilon()) return Vec3(0.0f);
    return onNormal * (dot(v, onNormal) / sqr);
}

bool nearlyEqual(const Vec3& a, const Vec3& b, float tolerance) {
    return distance(a, b) < tolerance;
}

// ---------------------------------------------------------------------------------------
// Rotations

Quat angleAxis(float degrees, const Vec3& axis) {
    const glm::dvec3 a(axis);
    const double len = glm::length(a);
    if (!(len >= kNormalizeEpsilon) || !std::isfinite(len)) return kIdentity;
    const double half = 0.5 * degrees * kDeg2RadD;
    // Dividing by len here normalises the axis in the same step.
    const double s = std::sin(half) / len;
    return toFloat({std::cos(half), a.x * s, a.y * s, a.z * s});
}

Quat fromEuler(const Vec3& degrees) {
    auto about = [](double deg, int axis) {
        const double half = 0.5 * deg * kDeg2RadD;
        Quatd q{std::cos(half), 0.0, 0.0, 0.0};
        const double s = std::sin(half);
        if (axis == 0)
            q.x = s;
        else if (axis == 1)
            q.y = s;
        else
            q.z = s;
        return q;
    };
    const Quatd pitch = about(degrees.x, 0), yaw = about(degrees.y, 1), roll = about(degrees.z, 2);
    // The rightmost factor acts first, so roll, then pitch, then yaw; toEuler relies on this same
    // order.
    return toFloat(mul(mul(yaw, pitch), roll));
}

Vec3 toEuler(const Quat& qf) {
    const Quatd q = toDouble(qf);
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    // Rotation matrix, m[row][col], of M = Ry(yaw) * Rx(pitch) * Rz(roll):
    //   M * (0,0,1) = (sin yaw cos pitch, -sin pitch, cos yaw cos pitch)
    //   row 1 = (cos pitch sin roll, cos pitch cos roll, -sin pitch)
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m01 = 2.0 * (x * y - w * z);
    const double m02 = 2.0 * (x * z + w * y);
    const double m10 = 2.0 * (x * y + w * z);
    const double m11 = 1.0 - 2.0 * (x * x + z * z);
    const double m12 = 2.0 * (y * z - w * x);
    const double m22 = 1.0 - 2.0 * (x * x + y * y);

    // Rounding can push the sine slightly past 1, so it is clamped before use.
    const double sinPitch = std::clamp(-m12, -1.0, 1.0);
    const double cosPitch = std::hypot(m10, m11);
    double pitch, yaw, roll;
    // Both atan2 calls for yaw and roll take arguments scaled by cosPitch; near zero those are
    // mostly rounding noise, hence the separate branch.
    if (cosPitch > 1e-5) {
        pitch = std::atan2(sinPitch, cosPitch);
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // Gimbal lock: roll and yaw turn about the same axis; give it all to yaw.
        // pitch +90: row 0 = (cos(yaw - roll), sin(yaw - roll), 0)
        // pitch -90: row 0 = (cos(yaw + roll), -sin(yaw + roll), 0)
        pitch = sinPitch > 0.0 ? kPiD / 2.0 : -kPiD / 2.0;
        yaw = sinPitch > 0.0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
        roll = 0.0;
    }
    return Vec3(wrap360(pitch * kRad2DegD), wrap360(yaw * kRad2DegD), wrap360(roll * kRad2DegD));
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    return lookRotation(forward, up, kIdentity);
}

Quat lookRotation(const Vec3& forward, const Vec3& up, const Quat& current) {
    const Vec3 f = normalizeOrZero(forward);
    if (f == Vec3(0.0f)) return current;
    Vec3 u = normalizeOrZero(up);
    if (u == Vec3(0.0f)) u = kUp;
    // Up cross forward gives right under these axes. Both inputs have unit length, so the
    // magnitude tested next is the sine of the angle between them.
    Vec3 r = cross(u, f);
    if (magnitude(r) < 1e-4f) {
        // Looking along up (straight up or down). Take the view's top from the horizontal
        // forward axis instead: looking up, the top points back (-z); looking down, ahead (+z).
        const float s = dot(f, u) > 0.0f ? 1.0f : -1.0f;
        Vec3 alternative = -s * kForward;
        // With an up vector along z, the alternative can itself be parallel to f, and then kUp is
        // the usable choice.
        if (magnitude(cross(alternative, f)) < 1e-4f) alternative = kUp;
        r = cross(alternative, f);
    }
    r = glm::normalize(r);
    // Recomputed from f and r so that the three columns are orthonormal, as fromBasis requires,
    // even when up was not perpendicular to forward.
    const Vec3 trueUp = cross(f, r);
    return fromBasis(r, trueUp, f);
}

Quat fromToRotation(const Vec3& from, const Vec3& to) {
    const glm::dvec3 a(normalizeOrZero(from)), b(normalizeOrZero(to));
    if (a == glm::dvec3(0.0) || b == glm::dvec3(0.0)) return kIdentity;
    const double d = glm::dot(a, b);
    // Near opposite directions both 1 + d and the cross product shrink to zero, so the general
    // formula below has no axis to work with.
    if (d < -1.0 + 1e-7) {
        // Opposite: half a turn about any axis perpendicular to from.
        glm::dvec3 axis = glm::cross(glm::dvec3(1.0, 0.0, 0.0), a);
        // The x axis yields no perpendicular when from lies along it, so y is tried instead.
        if (glm::length(axis) < 1e-6) axis = glm::cross(glm::dvec3(0.0, 1.0, 0.0), a);
        axis = glm::normalize(axis);
        return toFloat({0.0, axis.x, axis.y, axis.z});
    }
    const glm::dvec3 c = glm::cross(a, b);
    // (1 + cos, sin * axis) is the half-angle quaternion scaled by 2 cos(half), so normalising
    // finishes it without trigonometry. A quarter turn gives w = 1 and a vector part of length 1,
    // each 0.7071 after division.
    Quatd q{1.0 + d, c.x, c.y, c.z};
    const double n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    return toFloat({q.w / n, q.x / n, q.y / n, q.z / n});
}

float angleBetween(const Quat& a, const Quat& b) {
    const Quatd qa = toDouble(a), qb = toDouble(b);
    // The conjugate of a times b is the rotation that leads from a to b; fabs on its w makes q and
    // -q measure the same.
    const Quatd d = mul({qa.w, -qa.x, -qa.y, -qa.z}, qb);
    const double v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return static_cast<float>(2.0 * std::atan2(v, std::fabs(d.w)) * kRad2DegD);
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float total = angleBetween(from, to);
    if (total == 0.0f) return maxDegrees >= 0.0f ? to : from;
    float t = maxDegrees / total;
    if (t >= 1.0f) return to;
    // With 60 degrees between the rotations, minT is -120 / 60 = -2: turning 120 degrees back puts
    // the result 180 degrees from the goal.
    const float minT = -(180.0f - total) / total; // turning away stops at the opposite rotation
    if (t < minT) t = minT;
    return slerpUnclamped(from, to, t);
}

Quat slerpUnclamped(const Quat& a, const Quat& bIn, float t) {
    Quat b = bIn;
    float d = glm::dot(a, b);
    // q and -q are the same rotation, so flipping one when the dot product is negative selects the
    // shorter arc.
    if (d < 0.0f) {
        b = -b;
        d = -d;
    }
    // For nearly equal rotations sin(theta) approaches zero and the weights below would lose
    // precision, so a straight blend is used.
    if (d > 0.9995f) return normalizeOrIdentity(a + (b - a) * t);
    const float theta = std::acos(std::min(d, 1.0f));
    const float s = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return normalizeOrIdentity(a * wa + b * wb);
}

Quat slerp(const Quat& a, const Quat& b, float t) {
    return slerpUnclamped(a, b, clamp01(t));
}

Quat lerp(const Quat& a, const Quat& bIn, float t) {
    t = clamp01(t);
    const Quat b = glm::dot(a, bIn) < 0.0f ? -bIn : bIn;
    return normalizeOrIdentity(a * (1.0f - t) + b * t);
}

Quat yawOnly(const Quat& q) {
    const Vec3 f = q * kForward;
    Vec3 flat(f.x, 0.0f, f.z);
    if (magnitude(flat) < 1e-4f) {
        // Straight up or down: the up axis points the way the forward would lean.
        const Vec3 u = q * kUp;
        // Looking down, the up axis points ahead; looking up, it points behind and must be
        // negated.
        flat = Vec3(u.x, 0.0f, u.z) * (f.y < 0.0f ? 1.0f : -1.0f);
        if (magnitude(flat) < 1e-6f) return kIdentity;
    }
    // Arguments are (x, z) because yaw 0 faces +z and +x is 90 degrees.
    const double yaw = std::atan2(static_cast<double>(flat.x), static_cast<double>(flat.z));
    const double half = 0.5 * yaw;
    return toFloat({std::cos(half), 0.0, std::sin(half), 0.0});
}

Quat normalizeOrIdentity(const Quat& q) {
    const float len = std::sqrt(glm::dot(q, q));
    if (!(len >= 1e-6f) || !std::isfinite(len)) return kIdentity;
    return q * (1.0f / len);
}

bool nearlyEqual(const Quat& a, const Quat& b, float toleranceDegrees) {
    return angleBetween(a, b) < toleranceDegrees;
}

} // namespace engine
