#pragma once

// Handles to scene objects and components. A handle is a slot index plus a generation; it
// resolves to nothing once its target is destroyed, so "gone" is an ordinary branch.

#include "engine/core/slot_id.h"
#include "engine/scene/reflection.h"

#include <cassert>
#include <string>

namespace engine {

class World;
class SceneObject;
class Component;

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(World* world, SlotId id) : world_(world), id_(id) {}

    SceneObject* get() const;
    bool valid() const { return get() != nullptr; }
    explicit operator bool() const { return valid(); }
    SceneObject* operator->() const {
        SceneObject* object = get();
        assert(object && "dereferencing an empty object handle");
        return object;
    }
    SceneObject& operator*() const { return *operator->(); }

    SlotId id() const { return id_; }
    World* world() const { return world_; }
    void reset() { *this = ObjectRef(); }

    friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
        return a.id_ == b.id_ && a.world_ == b.world_;
    }

private:
    World* world_ = nullptr; // non-owning; the world outlives every handle into it
    SlotId id_;
};

// Resolves a component slot; used by Ref<T>.
Component* resolveComponent(World* world, SlotId id);

template <class T> class Ref {
public:
    Ref() = default;
    Ref(T* component); // NOLINT: implicit from a live component, like a pointer
    Ref(std::nullptr_t) {}

    T* get() const { return static_cast<T*>(resolveComponent(world_, id_)); }
    bool valid() const { return get() != nullptr; }
    explicit operator bool() const { return valid(); }
    T* operator->() const {
        T* component = get();
        assert(component && "dereferencing an empty component handle");
        return component;
    }
    T& operator*() const { return *operator->(); }
    void reset() { *this = Ref(); }

    SlotId id() const { return id_; }
    World* world() const { return world_; }

    template <class U> friend class Ref;
    template <class U>
    Ref(const Ref<U>& other) requires std::is_base_of_v<T, U> : world_(other.world_), id_(other.id_) {}

    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_ && a.world_ == b.world_; }

private:
    World* world_ = nullptr; // non-owning
    SlotId id_;
};

// A template: the root of an object tree kept out of the running scene, from which copies are
// instantiated. Its fields can be read without instantiating it.
class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(ObjectRef root) : root_(root) {}
    const ObjectRef& root() const { return root_; }
    SceneObject* get() const { return root_.get(); }
    explicit operator bool() const { return root_.valid(); }
    SceneObject* operator->() const { return root_.operator->(); }
    friend bool operator==(const TemplateRef&, const TemplateRef&) = default;

private:
    ObjectRef root_;
};

// Maps objects and components of a cloned tree to their copies; anything outside maps to itself.
class CloneMap {
public:
    virtual ~CloneMap() = default;
    virtual ObjectRef mapObject(const ObjectRef& source) const = 0;
    virtual Component* mapComponent(Component* source) const = 0;
};

// What a field needs while it is read from a content file.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    virtual World& world() = 0;
    // "@id" names an object of the same file.
    virtual bool resolveObject(const std::string& reference, ObjectRef& out, std::string& error) = 0;
    virtual bool loadTemplate(const std::string& path, TemplateRef& out, std::string& error) = 0;
    virtual bool loadAsset(const std::string& path, const TypeInfo& type, Reflected*& out,
                           std::string& error) = 0;
};

namespace detail {
// Finds the first component of `type` on the object named by a reference string.
bool resolveComponentReference(const nlohmann::json& value, ReadContext& context, const TypeInfo& type,
                               Component*& out, std::string& error);
bool readObjectReference(const nlohmann::json& value, ReadContext& context, ObjectRef& out,
                         std::string& error);
nlohmann::json writeObjectReference(const ObjectRef& ref);
} // namespace detail

template <> struct FieldTraits<ObjectRef> {
    static bool read(ObjectRef& field, const nlohmann::json& value, ReadContext& context,
                     std::string& error) {
        return detail::readObjectReference(value, context, field, error);
    }
    static nlohmann::json write(const ObjectRef& field) { return detail::writeObjectReference(field); }
    static void copy(ObjectRef& destination, const ObjectRef& source, const CloneMap& map) {
        destination = map.mapObject(source);
    }
};

// Templates are named by content path ("templates/bullet.json") or, within a file, by "@id".
template <> struct FieldTraits<TemplateRef> {
    static bool read(TemplateRef& field, const nlohmann::json& value, ReadContext& context,
                     std::string& error);
    static nlohmann::json write(const TemplateRef& field);
    static void copy(TemplateRef& destination, const TemplateRef& source, const CloneMap& map) {
        destination = TemplateRef(map.mapObject(source.root()));
    }
};

} // namespace engine
