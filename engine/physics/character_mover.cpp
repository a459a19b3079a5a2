// Collide-and-slide for the capsule mover, in three passes:
//   1. step up by stepOffset (as far as the ceiling allows) when moving sideways;
//   2. slide along the displacement's horizontal part, then its upward part, turning along
//      each surface met (walls are flattened so that the slide never climbs them);
//   3. step down by what was raised plus the downward part, probing a little further to find
//      the ground; walkable ground (within slopeLimit) makes the mover grounded.

#include "engine/physics/character_mover.h"

#include "engine/physics/physics_world_impl.h"
#include "engine/physics/shape_tessellation.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine {

namespace {

constexpr int kSlideIterations = 4;
constexpr float kTinyMove = 1e-6f; // metres

class Sweeper {
public:
    Sweeper(const PhysicsWorld::Impl& physics, int slot, float skin, float cosSlopeLimit)
        : physics_(physics), slot_(slot), skin_(skin), cosSlopeLimit_(cosSlopeLimit) {}

    bool walkable(const Vec3& normal) const { return normal.y >= cosSlopeLimit_ - 1e-4f; }

    // Moves as far along `move` as is free, keeping the skin gap; returns the hit, if any.
    std::optional<SweepHit> advance(Vec3& position, const Vec3& move) const {
        float length = magnitude(move);
        if (length < kTinyMove) return std::nullopt;
        std::optional<SweepHit> hit = physics_.sweepMover(slot_, position, position + move);
        if (!hit) {
            position += move;
            return std::nullopt;
        }
        float travel = std::max(hit->fraction * length - skin_, 0.0f);
        position += move * (travel / length);
        hit->fraction = travel / length; // now: the part of the move made
        return hit;
    }

    uint32_t slide(Vec3& position, Vec3 move, bool keepHorizontal) const {
        uint32_t flags = kCollidedNone;
        for (int i = 0; i < kSlideIterations && magnitude(move) > kTinyMove; ++i) {
            std::optional<SweepHit> hit = advance(position, move);
            if (!hit) break;
            flags |= classify(hit->normal);
            Vec3 normal = hit->normal;
            if (keepHorizontal && !walkable(normal)) {
                normal = normalizeOrZero(Vec3(normal.x, 0.0f, normal.z));
                if (normal == kZero3) break;
            }
            move = projectOnPlane(move * (1.0f - hit->fraction), normal);
        }
        return flags;
    }

    uint32_t classify(const Vec3& normal) const {
        if (walkable(normal)) return kCollidedBelow;
        if (normal.y < -0.7f) return kCollidedAbove;
        return kCollidedSides;
    }

    float skin() const { return skin_; }

private:
    const PhysicsWorld::Impl& physics_;
    int slot_;
    float skin_;
    float cosSlopeLimit_;
};

} // namespace

void CharacterMover::describe(TypeBuilder<CharacterMover>& t) {
    t.field("radius", &CharacterMover::radius, atLeast(0));
    t.field("height", &CharacterMover::height, atLeast(0));
    t.field("stepOffset", &CharacterMover::stepOffset, atLeast(0));
    t.field("slopeLimit", &CharacterMover::slopeLimit);
    t.field("skinWidth", &CharacterMover::skinWidth, atLeast(0));
}

uint32_t CharacterMover::move(const Vec3& displacement) {
    PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
    if (!physics || physicsSlot_ < 0 || !isActiveAndEnabled()) return kCollidedNone;
    PhysicsWorld::Impl& impl = physics->impl();
    const ColliderEntry& entry = impl.colliders[physicsSlot_];
    Sweeper sweeper(impl, physicsSlot_, std::max(skinWidth, 1e-4f), std::cos(toRadians(slopeLimit)));

    Vec3 nodeStart = node().position();
    Vec3 start = nodeStart + node().rotation() * entry.key.offset;
    Vec3 position = start;
    Vec3 horizontal(displacement.x, 0.0f, displacement.z);
    uint32_t flags = kCollidedNone;

    // 1. Step up.
    float raised = 0.0f;
    if (stepOffset > 0.0f && magnitude(horizontal) > kTinyMove) {
        float before = position.y;
        if (sweeper.advance(position, kUp * stepOffset)) flags |= kCollidedAbove;
        raised = position.y - before;
    }
    // 2. Slide.
    flags |= sweeper.slide(position, horizontal, true);
    if (displacement.y > 0.0f) flags |= sweeper.slide(position, kUp * displacement.y, false);
    // 3. Step down, probing a skin further for the ground.
    float drop = raised + std::max(-displacement.y, 0.0f);
    float probe = drop + 2.0f * sweeper.skin();
    Vec3 probed = position;
    std::optional<SweepHit> ground = sweeper.advance(probed, kDown * probe);
    bool grounded = false;
    if (!ground) {
        position.y -= drop;
    } else if (sweeper.walkable(ground->normal)) {
        position.y -= std::min(position.y - probed.y, drop);
        grounded = true;
        flags |= kCollidedBelow;
    } else {
        // Too steep to stand on: slide down along it.
        float fell = std::min(position.y - probed.y, drop);
        position.y -= fell;
        flags |= kCollidedSides | sweeper.slide(position, kDown * (drop - fell), false);
    }

    Vec3 moved = position - start;
    node().setPosition(nodeStart + moved);
    impl.placeMover(physicsSlot_, node().position());
    grounded_ = grounded;
    flags_ = flags;
    float dt = time().deltaTime;
    velocity_ = dt > 0.0f ? moved / dt : kZero3;
    return flags;
}

void CharacterMover::appendLocalTriangles(std::vector<Vec3>& out) const {
    float r = std::abs(radius);
    appendCapsuleTriangles(out, center, r, std::max(height * 0.5f - r, 0.0f), 1);
}

Bounds CharacterMover::localBounds() const {
    float r = std::abs(radius);
    return {center, Vec3(r, std::max(height * 0.5f, r), r)};
}

} // namespace engine
