#pragma once

// A capsule that moves only when told to: move() sweeps it through the world, sliding along
// what it meets, climbing steps up to `stepOffset` and slopes up to `slopeLimit`. Other bodies
// bump into it as into a moving wall; it does not push them. It is a collider (triggers see
// it), never part of a rigid body's shape.

#include "engine/physics/collider.h"

namespace engine {

// Where the last move touched something.
enum CollisionFlags : uint32_t {
    kCollidedNone = 0,
    kCollidedSides = 1u << 0,
    kCollidedAbove = 1u << 1,
    kCollidedBelow = 1u << 2,
};

class CharacterMover : public Reflect<CharacterMover, Collider> {
public:
    static constexpr const char* kTypeName = "CharacterMover";
    static void describe(TypeBuilder<CharacterMover>& t);

    float radius = 0.5f;
    float height = 2.0f;      // end to end, metres
    float stepOffset = 0.3f;  // the highest step climbed without jumping, metres
    float slopeLimit = 45.0f; // degrees; steeper ground counts as wall
    float skinWidth = 0.02f;  // gap kept to other colliders, metres [Limit: > 0]

    // Moves by `displacement` (world space, metres) with collide-and-slide and returns where it
    // touched. Updates isGrounded. Does nothing while disabled or outside the physics world.
    uint32_t move(const Vec3& displacement);

    bool isGrounded() const { return grounded_; }
    uint32_t collisionFlags() const { return flags_; }
    // Displacement actually made by the last move, divided by the fixed step.
    Vec3 velocity() const { return velocity_; }

    ColliderShape shape() const override { return ColliderShape::Capsule; }

protected:
    void appendLocalTriangles(std::vector<Vec3>& out) const override;
    Bounds localBounds() const override;

private:
    bool grounded_ = false;
    uint32_t flags_ = kCollidedNone;
    Vec3 velocity_{0.0f};
};

} // namespace engine
