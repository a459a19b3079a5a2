#pragma once

// Base of every behaviour on a scene object.
//
// Callbacks by moment (see World::step for the frame order):
//   onCreate  - synchronously inside instantiate/addComponent, once the object is active
//   onEnable  - after onCreate and whenever the component becomes active and enabled
//   onStart   - once, before the first per-frame step, when active and enabled
//   update / lateUpdate / fixedUpdate - per frame, after all per-frame steps, per physics step
//   physics contacts and animation callbacks - from the physics and animation systems
//   onDisable / onDestroy - when it stops being active and enabled; when it is destroyed

#include "engine/core/value.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/layers.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"

#include <concepts>
#include <string_view>
#include <vector>

namespace engine {

class Collider;
struct Collision;
class Log;
class Random;
struct Time;

class Component : public Reflected {
public:
    static constexpr const char* kTypeName = "Component";
    static const TypeInfo& staticType();
    const TypeInfo& typeInfo() const override { return staticType(); }

    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    // ---- identity ------------------------------------------------------------------------
    SceneObject& object() const { return *object_; }
    ObjectRef objectRef() const { return object_->ref(); }
    Node& node() const { return object_->node(); }
    World& world() const { return object_->world(); }
    SlotId id() const { return id_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }
    bool started() const { return started_; }
    uint64_t creationSerial() const { return serial_; }
    bool created() const { return created_; }
    bool pendingDestroy() const { return pendingDestroy_ || object_->pendingDestroy(); }

    // ---- conveniences on the owning object and world -------------------------------------
    template <class T> T* getComponent() const { return object_->getComponent<T>(); }
    Log& log() const;
    Random& random() const;
    const Time& time() const;

    // Named messages and delayed calls by method name.
    void sendMessage(std::string_view name, MessageArg arg = {}, bool receiverRequired = false);
    void sendMessageUpwards(std::string_view name, MessageArg arg = {}, bool receiverRequired = false);
    void callLater(std::string_view method, float delaySeconds);
    void cancelLater(std::string_view method);
    bool isCallPending(std::string_view method) const;

    // ---- callbacks ---------------------------------------------------------------------
    // The world visits a component in a phase only when its type overrides that phase's step,
    // and the animation system only when it overrides receivesRootMotion or onAnimatorIK.
    enum Step : uint32_t {
        kFixedUpdateStep = 1u << 0,
        kUpdateStep = 1u << 1,
        kLateUpdateStep = 1u << 2,
        kRootMotionStep = 1u << 3,
        kAnimatorIKStep = 1u << 4,
    };
    // Worked out from the class at compile time. A step that cannot be named from here (declared
    // private by the type) counts as overridden, so it is still called.
    template <class Self> static constexpr uint32_t stepsOverriddenBy() {
        uint32_t steps = 0;
        if constexpr (!requires {
                          requires std::same_as<decltype(&Self::fixedUpdate), void (Component::*)()>;
                      })
            steps |= kFixedUpdateStep;
        if constexpr (!requires { requires std::same_as<decltype(&Self::update), void (Component::*)()>; })
            steps |= kUpdateStep;
        if constexpr (!requires {
                          requires std::same_as<decltype(&Self::lateUpdate), void (Component::*)()>;
                      })
            steps |= kLateUpdateStep;
        if constexpr (!requires {
                          requires std::same_as<decltype(&Self::receivesRootMotion),
                                                bool (Component::*)() const>;
                      })
            steps |= kRootMotionStep;
        if constexpr (!requires {
                          requires std::same_as<decltype(&Self::onAnimatorIK), void (Component::*)(int)>;
                      })
            steps |= kAnimatorIKStep;
        return steps;
    }

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(const Collision& collision) {}

    // Animation: a component that returns true from receivesRootMotion takes the root-motion
    // delta in onAnimatorMove instead of it moving the node.
    virtual bool receivesRootMotion() const { return false; }
    virtual void onAnimatorMove() {}
    virtual void onAnimatorIK(int layerIndex) {}

private:
    friend class World;
    friend class SceneObject;
    SceneObject* object_ = nullptr; // non-owning: the object owns its components
    SlotId id_;
    uint64_t serial_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
    bool pendingDestroy_ = false;
};

template <class T> Ref<T>::Ref(T* component) {
    if (component) {
        world_ = &component->world();
        id_ = component->id();
    }
}

template <class T> struct FieldTraits<Ref<T>> {
    static bool read(Ref<T>& field, const nlohmann::json& value, ReadContext& context, std::string& error) {
        Component* found = nullptr;
        if (!detail::resolveComponentReference(value, context, T::staticType(), found, error)) return false;
        field = Ref<T>(static_cast<T*>(found));
        return true;
    }
    static nlohmann::json write(const Ref<T>& field) {
        T* component = field.get();
        return component ? detail::writeObjectReference(component->objectRef()) : nlohmann::json();
    }
    static void copy(Ref<T>& destination, const Ref<T>& source, const CloneMap& map) {
        destination = Ref<T>(static_cast<T*>(map.mapComponent(source.get())));
    }
};

// ---- SceneObject templates ----------------------------------------------------------------

template <class T> T* SceneObject::addComponent() {
    return static_cast<T*>(addComponent(T::staticType()));
}

template <class T> T* SceneObject::getComponent() const {
    for (const auto& component : components_) {
        if (component->pendingDestroy_) continue;
        if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
    }
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& component : components_) {
        if (component->pendingDestroy_) continue;
        if (auto* typed = dynamic_cast<T*>(component.get())) out.push_back(typed);
    }
    return out;
}

template <class T> T* SceneObject::getComponentInParent(bool includeInactive) const {
    for (const SceneObject* object = this; object; object = object->node().parentObject()) {
        if (!includeInactive && !object->activeInHierarchy()) continue;
        if (T* found = object->getComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
void SceneObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
    for (const auto& component : components_) {
        if (component->pendingDestroy_) continue;
        if (auto* typed = dynamic_cast<T*>(component.get())) {
            out.push_back(typed);
            if (firstOnly) return;
        }
    }
    for (const ObjectRef& child : node_.children()) {
        if (firstOnly && !out.empty()) return;
        if (SceneObject* object = child.get()) object->collectInChildren(out, includeInactive, firstOnly);
    }
}

template <class T> T* SceneObject::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T> std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

} // namespace engine
