#pragma once

// The simulation behind PhysicsWorld. Internal to engine/physics: the only header that shows
// the library's world types.
//
// Bookkeeping: colliders, bodies and joints live in slot tables; a library object carries its
// slot in its user index (user index 2 says which table), never a pointer to a component, and
// in user index 3 the layer bits a query can find through it (a collider's own layer, a body's
// children's), so that a query's broad test of each candidate reads nothing but the candidate. A
// collider is one of
//   - Static:    its own fixed object (no body on it or its ancestors, or a triangle mesh);
//   - BodyChild: a child of its body's compound shape;
//   - Trigger:   its own object without contact response, moved along with its node;
//   - Mover:     its own kinematic object, moved by CharacterMover::move.
// A trigger or mover remembers the body it rides with, so that it never pairs with it. A trigger
// whose collider asks to stay out of the broadphase keeps its object out of the library world:
// the step neither poses nor pairs it (it only notices the collider asking back in), and queries
// that collide with triggers pose it from its node and test it one by one.

#include "engine/physics/bullet_math.h"
#include "engine/physics/collider_geometry.h"
#include "engine/physics/physics_world.h"

#include <array>
#include <btBulletDynamicsCommon.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

enum class ColliderRole { Static, BodyChild, Trigger, Mover };
enum class PhysicsTable { Collider = 0, Body = 1 };

struct ColliderEntry {
    Ref<Collider> ref;
    uint64_t order = 0;
    ColliderRole role = ColliderRole::Static;
    int layer = 0;
    bool trigger = false;
    bool inBroadphase = true; // false: a trigger whose object is not in the library world
    ShapeKey key;
    BuiltShape shape;
    std::unique_ptr<btCollisionObject> object; // all roles but BodyChild
    int body = -1;                             // BodyChild: owner; Trigger/Mover: the body it rides with
    int childIndex = -1;                       // BodyChild: index in the compound
    Pose nodePose;                             // the node's world pose when last synced
    bool live = false;
};

struct BodyEntry {
    Ref<RigidBody> ref;
    uint64_t order = 0;
    int depth = 0; // ancestors of the node; parents write their poses before children
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<int> children; // collider slots, in compound child order
    uint32_t childLayers = 0;  // union of the children's layer bits
    Pose nodePose;
    int layer = 0;
    bool childMoved = false;  // a compound child's transform changed since the bounds were refreshed
    bool boundsStale = false; // listed in staleBodies
    bool live = false;
};

// Who refreshes the broadphase bounds of an object the pull moved: the pull itself (a query is
// next), or the step that follows, whose own pass refreshes every object's bounds.
enum class BoundsRefresh { Now, ByStep };

// The joint's settings as built; a change means a rebuild.
struct JointSettings {
    Ref<RigidBody> connectedBody;
    Vec3 anchor{0.0f}, axis{0.0f};
    Vec3 limits{0.0f};
    friend bool operator==(const JointSettings&, const JointSettings&) = default;
};

struct JointEntry {
    Ref<ConeTwistJoint> ref;
    std::unique_ptr<btConeTwistConstraint> constraint;
    JointSettings settings;
    int bodyA = -1, bodyB = -1;
    bool live = false;
};

JointSettings settingsOf(const ConeTwistJoint& joint);
// Whether the collider's object goes into the library world's broadphase.
bool listedInBroadphase(const Collider& collider, bool isMover);

struct QueryFilter {
    LayerMask mask;
    QueryTriggers triggers = QueryTriggers::Ignore;
};

// A contact pair, keyed by the registration order of its two colliders (lower first).
using PairKey = std::pair<uint64_t, uint64_t>;
struct ContactPair {
    Ref<Collider> first, second; // first has the lower order
    Vec3 point{0.0f};
    Vec3 normal{0.0f}; // from second toward first
};

struct SweepHit {
    float fraction = 1.0f;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
};

class PairFilterCallback;

struct PhysicsWorld::Impl {
    explicit Impl(World& world);
    ~Impl();

    World& world; // non-owning: the world owns this system

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    std::unique_ptr<PairFilterCallback> pairFilter;

    std::vector<ColliderEntry> colliders;
    std::vector<BodyEntry> bodies;
    std::vector<JointEntry> joints;
    std::vector<int> freeColliders, freeBodies, freeJoints;
    std::vector<int> bodyWriteOrder; // live body slots by (depth, order)
    bool bodyWriteOrderDirty = false;
    std::vector<int> wokenStatics;  // fixed colliders moved by code, awake for one step
    std::vector<int> staleBodies;   // body slots moved or reshaped by the pull, bounds not yet refreshed
    bool refreshAllProxies = false; // the collision matrix changed: pairs are found again
    std::vector<std::pair<int, uint64_t>> recentColliders, recentBodies; // slot, order
    uint64_t nextOrder = 1;
    std::array<uint32_t, 32> layerMatrix{};
    Vec3 gravity{0.0f, -9.81f, 0.0f};

    std::map<PairKey, ContactPair> triggerPairs;   // overlapping after the last step
    std::map<PairKey, ContactPair> collisionPairs; // touching after the last step

    // ---- registration (physics_registry.cpp) ----
    void registerCollider(Collider& collider);
    void unregisterCollider(Collider& collider);
    void registerBody(RigidBody& body);
    void unregisterBody(RigidBody& body);
    void registerJoint(ConeTwistJoint& joint);
    void unregisterJoint(ConeTwistJoint& joint);
    void attachCollider(int slot);
    void detachCollider(int slot);
    void reattachSubtree(SceneObject& root);
    void updateMassProperties(BodyEntry& entry);
    // Mass, freezing and gravity, in place.
    void applyBodyFactors(BodyEntry& entry);
    // Everything, re-adding the body to the simulation (needed when kinematic changes).
    void applyBodySettings(BodyEntry& entry);
    bool buildJoint(JointEntry& entry);
    void destroyJoint(JointEntry& entry);

    // ---- the step (physics_world.cpp) ----
    void pullNodePoses(float dt);
    void pullColliders();
    void pullCollider(int slot, BoundsRefresh refresh);
    // The step's check of a collider out of the broadphase: re-attached once its flags list it.
    void pullListing(int slot);
    // Brings every collider out of the broadphase up to date with its component and node:
    // flags, shape, layer and pose, as pullCollider does for the others at the step.
    void poseUnlisted();
    // What every query does first: pulls the recently registered, and the colliders out of the
    // broadphase when the query can see them.
    void prepareQuery(QueryTriggers triggers);
    void pullBody(BodyEntry& entry, float dt);
    void pullBodyPose(BodyEntry& entry);
    // Bounds of a pulled object, now or left to the step (see BoundsRefresh).
    void refreshBounds(btCollisionObject& object, BoundsRefresh refresh);
    // Lists the body for refreshStaleBodies; a body with several moved children is done once.
    void markBoundsStale(int bodySlot);
    void refreshStaleBodies(BoundsRefresh refresh);
    void pullJoint(JointEntry& entry);
    // Pulls what registered since the last step, so that fields set right after adding a
    // component are seen by queries in the same frame.
    void pullRecent();
    void pushBodyPoses();
    void sortBodyWriteOrder();
    void restWokenStatics();

    bool layersCollide(int a, int b) const;

    // ---- contacts (physics_contacts.cpp) ----
    bool pairAllowed(const btCollisionObject& a, const btCollisionObject& b) const;
    int colliderSlotOf(const btCollisionObject& object, int childIndex) const;
    void collectAndDispatchContacts();
    // Removes every pair of the collider with this order; returns its trigger pairs.
    std::vector<ContactPair> takePairsOf(uint64_t order);
    void dispatchTriggerExits(const std::vector<ContactPair>& exits);

    // ---- queries (physics_queries.cpp) ----
    bool objectMayMatch(const btCollisionObject& object, const QueryFilter& filter) const;
    // The body's union of its children's layers, recomputed and tagged on its object.
    void refreshChildLayers(BodyEntry& owner);
    bool colliderMatches(const ColliderEntry& entry, const QueryFilter& filter) const;
    btTransform shapeTransform(const ColliderEntry& entry) const;
    float signedDistanceTo(const ColliderEntry& entry, const Vec3& worldPoint) const;
    RayHit makeHit(int slot, const Vec3& point, const Vec3& normal, float distance) const;
    // Casts hand their hits to `sink`, nearest first: only the nearest unless `all`.
    using HitSink = std::function<void(RayHit&&)>;
    void castRay(const Ray& ray, float maxDistance, const QueryFilter& filter, bool all,
                 const HitSink& sink) const;
    void castSphere(const Ray& ray, float radius, float maxDistance, const QueryFilter& filter, bool all,
                    const HitSink& sink) const;
    std::vector<Collider*> overlap(btCollisionShape& shape, const btTransform& pose,
                                   const QueryFilter& filter) const;
    // Calls `test(object)` for each matching trigger kept out of the broadphase, as posed by the
    // query's poseUnlisted, when the filter collides with triggers.
    template <class Test> void forEachUnlisted(const QueryFilter& filter, Test&& test) const;
    // The nearest solid, layer-colliding hit of the mover's capsule swept from `from` to `to`.
    std::optional<SweepHit> sweepMover(int moverSlot, const Vec3& from, const Vec3& to) const;
    void placeMover(int moverSlot, const Vec3& nodePosition);

    ColliderEntry* entryOf(const Collider& collider);
    BodyEntry* entryOf(const RigidBody& body);
    RigidBody* bodyOf(int bodySlot) const;
};

} // namespace engine
