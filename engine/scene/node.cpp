/*
 * Keeps the parent and child links of scene objects and converts between local and world poses.
 * Only the local pose is stored; world values are worked out on each call by walking up the
 * parents, so a moved parent needs no update of its children, but deep hierarchies cost more.
 * World setters convert back to local values through the parent.
 */
#include "engine/scene/node.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

SceneObject* Node::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index].get();
}

SceneObject* Node::findChild(std::string_view name) const {
    for (const ObjectRef& ref : children_) {
        SceneObject* c = ref.get();
        if (c && c->name() == name) return c;
    }
    return nullptr;
}

// Depth first: a match deep under the first child wins over a direct second child. The node itself
// is not tested.
SceneObject* Node::findDescendant(std::string_view name) const {
    for (const ObjectRef& ref : children_) {
        SceneObject* c = ref.get();
        if (!c) continue;
        if (c->name() == name) return c;
        if (SceneObject* found = c->node().findDescendant(name)) return found;
    }
    return nullptr;
}

SceneObject* Node::root() const {
    SceneObject* current = &owner_;
    while (SceneObject* p = current->node().parentObject())
        current = p;
    return current;
}

// The walk starts at the owner, so an object counts as its own descendant; setParent relies on
// this to refuse an object as its own parent.
bool Node::isDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* current = &owner_; current; current = current->node().parentObject()) {
        if (current == &ancestor) return true;
    }
    return false;
}

bool Node::setParent(SceneObject* newParent, bool keepWorldPose) {
    if (newParent == parentObject()) return true;
    // A cycle would make the walks up the parents, as in root and worldMatrix, run without end.
    if (newParent && newParent->node().isDescendantOf(owner_)) return false;
    if (newParent && &newParent->world() != &owner_.world()) return false;
    // Taken before the links change, because these getters go through the current parent.
    Vec3 worldPosition = position();
    Quat worldRotation = rotation();
    Vec3 worldScale = lossyScale();
    if (SceneObject* old = parentObject()) std::erase(old->node().children_, owner_.ref());
    parent_ = newParent ? newParent->ref() : ObjectRef();
    if (newParent) newParent->node().children_.push_back(owner_.ref());
    if (keepWorldPose) {
        // Needs parent_ to be the new parent already, since the setters convert through it.
        setPositionAndRotation(worldPosition, worldRotation);
        Vec3 parentScale = newParent ? newParent->node().lossyScale() : Vec3(1.0f);
        auto divide = [](float a, float b) { return std::abs(b) > 1e-8f ? a / b : a; };
        // A world scale of 6 under a parent scale of 2 gives a local 3. Where the parent's scale
        // is almost zero, the world value is used undivided.
        localScale_ = Vec3(divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                           divide(worldScale.z, parentScale.z));
    }
    // Comes last, so the world sees the new links and the final pose.
    owner_.world().onActivityChanged(owner_);
    return true;
}

glm::mat4 Node::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    // Points are scaled first, then rotated, then moved.
    m = m * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Node::worldMatrix() const {
    SceneObject* p = parentObject();
    return p ? p->node().worldMatrix() * localMatrix() : localMatrix();
}

Vec3 Node::position() const {
    SceneObject* p = parentObject();
    return p ? p->node().transformPoint(localPosition_) : localPosition_;
}

Quat Node::rotation() const {
    SceneObject* p = parentObject();
    return p ? glm::normalize(p->node().rotation() * localRotation_) : localRotation_;
}

// A plain product per axis, which ignores rotation; under rotated parents with uneven scale it is
// only approximate.
Vec3 Node::lossyScale() const {
    SceneObject* p = parentObject();
    return p ? p->node().lossyScale() * localScale_ : localScale_;
}

Vec3 Node::transformPoint(const Vec3& local) const {
    return Vec3(worldMatrix() * glm::vec4(local, 1.0f));
}

// Needs an invertible matrix, so no scale of zero on this node or its ancestors.
Vec3 Node::inverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(worldMatrix()) * glm::vec4(world, 1.0f));
}

void Node::setPosition(const Vec3& worldPosition) {
    SceneObject* p = parentObject();
    localPosition_ = p ? p->node().inverseTransformPoint(worldPosition) : worldPosition;
}

void Node::setRotation(const Quat& worldRotation) {
    SceneObject* p = parentObject();
    // World rotation is parent times local, so local is the parent's inverse times world.
    localRotation_ = p ? glm::normalize(glm::inverse(p->node().rotation()) * worldRotation) : worldRotation;
}

void Node::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

void Node::setForward(const Vec3& direction) {
    // A zero vector gives no direction to face, so the rotation stays as it is.
    if (normalizeOrZero(direction) == Vec3(0.0f)) return;
    setRotation(lookRotation(direction, kUp));
}

void Node::lookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 direction = target - position();
    if (normalizeOrZero(direction) == Vec3(0.0f)) return;
    setRotation(lookRotation(direction, worldUp));
}

} // namespace engine
