#pragma once

// A scene object's place in the hierarchy: parent, children and local pose, with world-space
// reads and writes derived through the ancestors.

#include "engine/core/math.h"
#include "engine/scene/object_ref.h"

#include <vector>

namespace engine {

class Node {
public:
    explicit Node(SceneObject& owner) : owner_(owner) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    SceneObject& object() const { return owner_; }

    // ---- hierarchy --------------------------------------------------------------------
    ObjectRef parent() const { return parent_; }
    SceneObject* parentObject() const { return parent_.get(); }
    const std::vector<ObjectRef>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* child(int index) const;
    SceneObject* findChild(std::string_view name) const;      // direct children only
    SceneObject* findDescendant(std::string_view name) const; // depth first, children in order
    SceneObject* root() const;
    bool isDescendantOf(const SceneObject& ancestor) const; // true for the object itself

    // Re-parents; keeps the world pose unless `keepWorldPose` is false. A parent inside this
    // object's own subtree is refused.
    bool setParent(SceneObject* newParent, bool keepWorldPose = true);

    // ---- local pose -------------------------------------------------------------------
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; }
    void setLocalRotation(const Quat& q) { localRotation_ = q; }
    void setLocalScale(const Vec3& s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { localRotation_ = fromEuler(degrees); }

    // ---- world pose -------------------------------------------------------------------
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setPosition(const Vec3& worldPosition);
    void setRotation(const Quat& worldRotation);
    void setEulerAngles(const Vec3& degrees) { setRotation(fromEuler(degrees)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    void setForward(const Vec3& direction); // a zero direction keeps the rotation

    glm::mat4 localMatrix() const;
    glm::mat4 worldMatrix() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
    void rotate(const Vec3& eulerDegrees) { localRotation_ = localRotation_ * fromEuler(eulerDegrees); }
    // Turns so that +z points at `target`; a target at this position leaves the rotation as it is.
    void lookAt(const Vec3& target, const Vec3& worldUp = kUp);

private:
    friend class World;
    SceneObject& owner_;
    ObjectRef parent_;
    std::vector<ObjectRef> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
};

} // namespace engine
