/*
 * Places named objects in a borrowed test world and gives each a collider, so a test can set up a
 * scene in a few lines. The shape methods all go through place, which creates the object and
 * positions its node before the collider is added. None of them adds a rigid body: a test that
 * wants a moving object passes the returned one to addBody. The world is held by reference, so it
 * must outlive the builder.
 */
#pragma once

// Small scenes of boxes, spheres and capsules for the physics tests.

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "support/test_world.h"

namespace test {

class PhysicsSceneBuilder {
public:
    explicit PhysicsSceneBuilder(TestWorld& world) : world_(world) {}

    engine::PhysicsWorld& physics() { return world_->system<engine::PhysicsWorld>(); }

    engine::SceneObject& box(const std::string& name, const engine::Vec3& position, const engine::Vec3& size,
                             engine::SceneObject* parent = nullptr) {
        engine::SceneObject& object = place(name, position, parent);
        // The size goes to the collider and the node's scale is left alone.
        object.addComponent<engine::BoxCollider>()->size = size;
        return object;
    }
    engine::SceneObject& sphere(const std::string& name, const engine::Vec3& position, float radius,
                                bool trigger = false) {
        engine::SceneObject& object = place(name, position, nullptr);
        auto* collider = object.addComponent<engine::SphereCollider>();
        collider->radius = radius;
        collider->isTrigger = trigger;
        return object;
    }
    engine::SceneObject& capsule(const std::string& name, const engine::Vec3& position, float radius,
                                 float height) {
        engine::SceneObject& object = place(name, position, nullptr);
        auto* collider = object.addComponent<engine::CapsuleCollider>();
        collider->radius = radius;
        collider->height = height;
        return object;
    }
    // A 40 x 1 x 40 floor whose top is at y = 0.
    engine::SceneObject& floor() { return box("Floor", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f}); }

    // Works on an object from any source, also one without a collider of its own. With the default
    // mass of 1, an impulse of 10 changes the speed by 10.
    static engine::RigidBody& addBody(engine::SceneObject& object, float mass = 1.0f) {
        auto* body = object.addComponent<engine::RigidBody>();
        body->setMass(mass);
        return *body;
    }

private:
    engine::SceneObject& place(const std::string& name, const engine::Vec3& position,
                               engine::SceneObject* parent) {
        engine::SceneObject& object = world_.object(name, parent);
        object.node().setPosition(position);
        return object;
    }
    TestWorld& world_;
};

} // namespace test
