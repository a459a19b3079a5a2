#pragma once

// The world: owns every scene object, component and engine system, and runs the frame.
//
// One frame (World::step):
//   sample input -> physics steps (each: fixedUpdate, simulate, contacts) -> starts due ->
//   update -> delayed calls due -> animation -> navigation agents -> lateUpdate -> draw ->
//   end of frame (destructions, then a requested scene load).
// Components are visited in creation order, so runs are deterministic; a phase visits only the
// components whose type overrides its step (fixedUpdate, update, lateUpdate).

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/component.h"
#include "engine/scene/delayed_calls.h"
#include "engine/scene/layers.h"
#include "engine/scene/time.h"
#include "engine/scene/world_system.h"

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class ContentStore;
class SceneManager;

struct InstantiateOptions {
    SceneObject* parent = nullptr;
    std::optional<Vec3> position; // world space; default: the template's own pose under the parent
    std::optional<Quat> rotation;
    std::optional<std::string> name; // default: the source's name
    bool keepWorldPose = false;      // when parenting: false places the copy by its local pose
};

class World {
public:
    // `contentRoot`: folder that content paths are relative to.
    explicit World(std::string contentRoot = "", uint32_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- services --------------------------------------------------------------------------
    Log& log() { return log_; }
    Random& random() { return random_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Layers& layers() { return layers_; }
    ContentStore& content() { return *content_; }
    SceneManager& scenes() { return *scenes_; }

    template <class S> S& system() {
        auto it = systemIndex_.find(typeid(S));
        if (it != systemIndex_.end()) return static_cast<S&>(*systems_[it->second]);
        systems_.push_back(std::make_unique<S>(*this));
        systemIndex_.emplace(typeid(S), systems_.size() - 1);
        return static_cast<S&>(*systems_.back());
    }
    template <class S> S* findSystem() const {
        auto it = systemIndex_.find(typeid(S));
        return it == systemIndex_.end() ? nullptr : static_cast<S*>(systems_[it->second].get());
    }

    // ---- objects ---------------------------------------------------------------------------
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Deep-copies `source` (a template or a live object) with its subtree; references inside
    // the tree point at the copies. Creation callbacks run before this returns.
    // A creation callback may instantiate in turn, at most kMaxInstantiateNesting levels deep per
    // outermost call: a deeper request (a template that spawns itself at creation) logs one error
    // naming the templates and returns null, as does every further request of that outermost call.
    static constexpr size_t kMaxInstantiateNesting = 32;
    SceneObject* instantiate(const SceneObject& source, const InstantiateOptions& options = {});
    SceneObject* instantiate(const TemplateRef& source, const InstantiateOptions& options = {});
    // Same for several roots at once, sharing one reference map (a scene's top level).
    std::vector<SceneObject*> instantiateAll(const std::vector<SceneObject*>& sources);

    // Destruction takes effect at the end of the frame (or after `delaySeconds` of game time).
    void destroy(SceneObject& object, float delaySeconds = 0.0f);
    void destroy(Component& component, float delaySeconds = 0.0f);
    // Destroys at once, running the hooks now. Handles read empty when this returns.
    void destroyImmediate(SceneObject& object);
    void destroyImmediate(Component& component);

    // Root objects marked here are not destroyed by a scene load.
    void keepAcrossSceneLoads(SceneObject& object);
    bool keptAcrossSceneLoads(const SceneObject& object) const;

    SceneObject* resolve(SlotId id) const;
    Component* resolveComponent(SlotId id) const;

    // ---- finding (live scene objects in creation order) -----------------------------------
    SceneObject* find(std::string_view name, bool includeInactive = false) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    std::vector<SceneObject*> rootObjects() const; // scene roots, creation order
    template <class T> std::vector<T*> findComponents(bool includeInactive = false) const;
    template <class T> T* findComponent(bool includeInactive = false) const;
    int liveObjectCount() const;

    // ---- messages --------------------------------------------------------------------------
    // Delivered to every component of the object that declares a handler for `name`, in the
    // object's component order. Returns whether any component answered.
    bool send(SceneObject& target, std::string_view name, const MessageArg& arg = {},
              bool receiverRequired = false, const Component* sender = nullptr);
    // The object's own components first, then each ancestor in turn up to the root.
    bool sendUpwards(SceneObject& target, std::string_view name, const MessageArg& arg = {},
                     bool receiverRequired = false, const Component* sender = nullptr);
    DelayedCalls& delayedCalls() { return delayedCalls_; }

    // ---- frame -----------------------------------------------------------------------------
    // Runs one frame of `frameSeconds` real time (scaled by the time scale).
    void step(float frameSeconds);
    int64_t frame() const { return time_.frameCount; }

    // JSON-lines trace of messages, log lines, instantiations, destructions and scene loads.
    using TraceSink = std::function<void(const nlohmann::json&)>;
    void setTraceSink(TraceSink sink) { trace_ = std::move(sink); }
    void trace(nlohmann::json event);
    bool tracing() const { return static_cast<bool>(trace_); }

    // ---- used by the content loader and scene manager -------------------------------------
    SceneObject& createTemplateObject(std::string name, SceneObject* parent);
    // Copies trees without running creation; `asTemplates` keeps the copies out of the scene.
    std::vector<SceneObject*> copyTrees(const std::vector<const SceneObject*>& sources, SceneObject* parent,
                                        bool asTemplates = false);
    // Runs creation callbacks for every component in the subtree whose object is active.
    void runCreation(SceneObject& root);
    void destroyAllExceptKept();
    void notifySceneLoaded();

private:
    friend class SceneObject;
    friend class Component;
    friend class Node;

    struct ObjectSlot {
        std::unique_ptr<SceneObject> object;
        uint32_t generation = 1;
    };
    struct ComponentSlot {
        Component* component = nullptr; // owned by its object
        uint32_t generation = 1;
    };
    struct PendingDestroy {
        double dueTime;
        SlotId object;    // set for an object
        SlotId component; // set for a component
    };

    SceneObject& allocateObject(SharedString name, SceneObject* parent, bool isTemplate);
    Component* attachComponent(SceneObject& object, const TypeInfo& type, bool runCallbacks);
    void releaseObject(SceneObject& object);
    void destroyObjectNow(SceneObject& object);
    void destroyComponentNow(Component& component);
    void createComponent(Component& component);
    void enableComponent(Component& component);
    void disableComponent(Component& component);
    void refreshActive(SceneObject& object, bool parentActive);
    void onActivityChanged(SceneObject& object);
    void onTagChanged(SceneObject& object, const std::string& previousTag);
    void indexTag(const SceneObject& object);
    void unindexTag(const SceneObject& object, const std::string& tag);
    // Calls `visit` with each live scene object tagged `tag`, in creation order, until it returns true.
    template <class F> void visitTagged(std::string_view tag, F&& visit) const;

    void advanceTime(float frameSeconds);
    void runPhysicsSteps();
    void runStarts();
    void runUpdates();
    void runLateUpdates();
    void runEndOfFrame();
    void compactOrder();
    template <class F> void forEachRunnable(const std::vector<SlotId>& list, F&& f);
    void registerComponent(Component& component);
    void compactRegistries();
    // Live scene components of one exact type, in creation order.
    using TypeComponents = std::vector<SlotId>;
    // The lists of every exact type that is `type` or derives from it.
    const std::vector<const TypeComponents*>& listsOf(const TypeInfo& type) const;
    static bool foundBy(const Component& component, bool includeInactive);
    bool deliver(SceneObject& object, std::string_view name, const MessageArg& arg, const Component* sender);
    bool instantiateAllowed(const SceneObject& source);
    void reportInstantiateNesting(const SceneObject& source);

    std::string contentRoot_;
    Log log_;
    Random random_;
    Time time_;
    Layers layers_;
    double physicsAccumulator_ = 0.0;
    uint64_t nextSerial_ = 1;

    std::vector<ObjectSlot> objectSlots_;
    std::vector<uint32_t> freeObjectSlots_;
    std::vector<ComponentSlot> componentSlots_;
    std::vector<uint32_t> freeComponentSlots_;
    std::vector<SlotId> objectOrder_;    // live scene objects in creation order
    std::vector<SlotId> componentOrder_; // live scene components in creation order
    bool orderDirty_ = false;
    std::unordered_map<const TypeInfo*, TypeComponents> componentsByType_;
    // Per queried type, the lists that answer it; cleared when a new exact type appears.
    mutable std::unordered_map<const TypeInfo*, std::vector<const TypeComponents*>> listsByQuery_;
    // Live scene components whose type overrides the step, in creation order.
    std::vector<SlotId> fixedUpdaters_;
    std::vector<SlotId> updaters_;
    std::vector<SlotId> lateUpdaters_;
    std::vector<SlotId> pendingStart_;
    std::vector<PendingDestroy> pendingDestroy_;
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view tag) const { return std::hash<std::string_view>{}(tag); }
    };
    // Live scene objects per tag, in creation order; the default tag, which most objects keep,
    // is not indexed (its queries scan the objects).
    std::unordered_map<std::string, std::vector<SlotId>, TagHash, std::equal_to<>> objectsByTag_;

    DelayedCalls delayedCalls_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::unordered_map<std::type_index, size_t> systemIndex_;
    std::unique_ptr<ContentStore> content_;
    std::unique_ptr<SceneManager> scenes_;
    TraceSink trace_;
    std::vector<ObjectRef> instantiating_; // sources of the instantiations under way, outermost first
    bool instantiateStopped_ = false;      // the current outermost instantiation hit the nesting limit
};

// A type the registries can answer for: a component class with its own type information.
template <class T>
concept RegisteredComponent = std::same_as<T, Component> ||(std::derived_from<T, Component>&& requires {
    typename T::Super;
} && std::derived_from<T, Reflect<T, typename T::Super>>);

inline bool World::foundBy(const Component& component, bool includeInactive) {
    return !component.pendingDestroy() && (includeInactive || component.object().activeInHierarchy());
}

template <class T> std::vector<T*> World::findComponents(bool includeInactive) const {
    std::vector<T*> out;
    if constexpr (RegisteredComponent<T>) {
        const std::vector<const TypeComponents*>& lists = listsOf(T::staticType());
        for (const TypeComponents* list : lists) {
            for (const SlotId& id : *list) {
                Component* component = resolveComponent(id);
                if (component && foundBy(*component, includeInactive))
                    out.push_back(static_cast<T*>(component));
            }
        }
        // Each list is in creation order; several exact types interleave by creation.
        if (lists.size() > 1) {
            std::sort(out.begin(), out.end(),
                      [](const T* a, const T* b) { return a->creationSerial() < b->creationSerial(); });
        }
    } else {
        for (const SlotId& id : componentOrder_) {
            Component* component = resolveComponent(id);
            if (!component || !foundBy(*component, includeInactive)) continue;
            if (auto* typed = dynamic_cast<T*>(component)) out.push_back(typed);
        }
    }
    return out;
}

template <class T> T* World::findComponent(bool includeInactive) const {
    if constexpr (RegisteredComponent<T>) {
        Component* first = nullptr;
        for (const TypeComponents* list : listsOf(T::staticType())) {
            for (const SlotId& id : *list) {
                Component* component = resolveComponent(id);
                if (!component || !foundBy(*component, includeInactive)) continue;
                if (!first || component->creationSerial() < first->creationSerial()) first = component;
                break;
            }
        }
        return static_cast<T*>(first);
    } else {
        for (const SlotId& id : componentOrder_) {
            Component* component = resolveComponent(id);
            if (!component || !foundBy(*component, includeInactive)) continue;
            if (auto* typed = dynamic_cast<T*>(component)) return typed;
        }
        return nullptr;
    }
}

} // namespace engine
