/*
 * Stores objects and components in slot tables, runs their lifecycle hooks and drives the frame. A
 * handle is a slot index plus a generation, and releasing a slot makes its old handles resolve to
 * null. The order, type and step lists hold such handles and may keep stale ones until
 * compactOrder() runs. Creation passes through attachComponent(), createComponent() and
 * enableComponent(), with the start left to runStarts(). destroy() only queues, and
 * runEndOfFrame() carries the requests out. Component hooks can call back into the world, so
 * lifecycle flags are set before a hook runs, and the loops around hooks go by index or over a
 * local copy.
 */
#include "engine/scene/world.h"

#include "engine/content/content_store.h"
#include "engine/content/scene_manager.h"
#include "engine/core/prefetch.h"

#include <algorithm>

namespace engine {

namespace {
// Slack in seconds for the test in runPhysicsSteps(): rounding can leave the accumulator a hair
// short of a full step, which would otherwise slip to a later frame.
constexpr float kFixedStepTolerance = 1e-6f;
// Entries of a step list whose component is requested from memory ahead of its visit.
constexpr size_t kRunAhead = 16;

// Called when a slot is released, which is what cuts off the handles given out so far. Generation
// 7 becomes 8, while 4294967295 wraps to 0 and moves on to 1.
void bumpGeneration(uint32_t& generation) {
    ++generation;
    if (generation == 0) generation = 1; // 0 marks an empty handle
}

// The registries hold an entry per live object or component, so a crowd makes them long.
// Doubling would leave up to half of each unused; growing by an eighth caps the unused room at
// that fraction and still appends in amortised constant time (each entry is moved about eight
// times over the registry's growth).
constexpr size_t kRegistryGrowthDivisor = 8;
constexpr size_t kRegistryMinimumGrowth = 8; // entries, so short lists do not regrow at every append

// Reserves only when full: 800 entries ask for room for 900, while 40 ask for 48, since 40 / 8 = 5
// is below the minimum. Growth moves the entries, so a reference into the registry must not be
// kept across an append.
template <class T, class... Args> T& appendToRegistry(std::vector<T>& registry, Args&&... args) {
    if (registry.size() == registry.capacity())
        registry.reserve(registry.size() +
                         std::max(registry.size() / kRegistryGrowthDivisor, kRegistryMinimumGrowth));
    return registry.emplace_back(std::forward<Args>(args)...);
}
} // namespace

World::World(std::string contentRoot, uint32_t seed)
    : contentRoot_(std::move(contentRoot)), random_(seed),
      content_(std::make_unique<ContentStore>(*this, contentRoot_)),
      scenes_(std::make_unique<SceneManager>(*this)) {
    content_->loadProjectSettings();
    // The sink is tested for each line, since setTraceSink() can set or clear it at any time after
    // this listener is added.
    log_.addListener([this](const LogLine& line) {
        if (trace_) trace({{"event", "log"}, {"level", toString(line.level)}, {"text", line.text}});
    });
}

World::~World() {
    // Destroy scene objects with their hooks while every system still exists, then templates.
    for (SceneObject* root : rootObjects())
        destroyObjectNow(*root);
    // Templates are not in objectOrder_, so rootObjects() misses them and the slots themselves are
    // scanned. Only parentless objects are picked, as each takes its subtree along.
    for (auto& slot : objectSlots_) {
        if (slot.object && !slot.object->node().parent()) destroyObjectNow(*slot.object);
    }
    scenes_.reset();
    content_.reset();
    systems_.clear();
}

// ---- storage -------------------------------------------------------------------------------

SceneObject& World::allocateObject(SharedString name, SceneObject* parent, bool isTemplate) {
    uint32_t index;
    if (!freeObjectSlots_.empty()) {
        // The slot released last is reused first. Its generation was raised at release, so an
        // entry that its former object left in objectOrder_ does not come back to life.
        index = freeObjectSlots_.back();
        freeObjectSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(objectSlots_.size());
        appendToRegistry(objectSlots_);
    }
    ObjectSlot& slot = objectSlots_[index];
    SlotId id{index, slot.generation};
    slot.object = std::make_unique<SceneObject>(*this, id, std::move(name));
    SceneObject& object = *slot.object;
    object.serial_ = nextSerial_++;
    object.isTemplate_ = isTemplate;
    // Leaving templates out of this list keeps them out of rootObjects(), find(), the default-tag
    // scan and the live count.
    if (!isTemplate) appendToRegistry(objectOrder_, id);
    if (parent) {
        object.node_.parent_ = parent->ref();
        parent->node_.children_.push_back(object.ref());
        // A new object's own flag is true, so its effective state is simply that of its parent. No
        // hook is due, as it has no components yet.
        object.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return object;
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
    SceneObject& object = allocateObject(SharedString(std::move(name)), parent, false);
    if (trace_) trace({{"event", "create"}, {"object", object.name()}});
    return object;
}

SceneObject& World::createTemplateObject(std::string name, SceneObject* parent) {
    return allocateObject(SharedString(std::move(name)), parent, true);
}

// Slot 5 at generation 1 gives the handle {5, 1}. After a release the slot stands at generation 2,
// so {5, 1} yields null even when a new object lives there as {5, 2}.
SceneObject* World::resolve(SlotId id) const {
    if (id.empty() || id.index >= objectSlots_.size()) return nullptr;
    const ObjectSlot& slot = objectSlots_[id.index];
    return slot.generation == id.generation ? slot.object.get() : nullptr;
}

Component* World::resolveComponent(SlotId id) const {
    if (id.empty() || id.index >= componentSlots_.size()) return nullptr;
    const ComponentSlot& slot = componentSlots_[id.index];
    return slot.generation == id.generation ? slot.component : nullptr;
}

Component* World::attachComponent(SceneObject& object, const TypeInfo& type, bool runCallbacks) {
    std::unique_ptr<Reflected> created = type.create();
    // The unique_ptr keeps ownership until the cast has succeeded, so an instance of a wrong type
    // is freed on the early return. A null from create() takes the same path, because casting null
    // gives null.
    auto* component = dynamic_cast<Component*>(created.get());
    if (!component) {
        log_.error("Cannot add \"" + type.name() + "\" to \"" + object.name() +
                   "\": not a creatable component");
        return nullptr;
    }
    created.release();
    uint32_t index;
    if (!freeComponentSlots_.empty()) {
        index = freeComponentSlots_.back();
        freeComponentSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(componentSlots_.size());
        appendToRegistry(componentSlots_);
    }
    ComponentSlot& slot = componentSlots_[index];
    slot.component = component;
    component->object_ = &object;
    component->id_ = SlotId{index, slot.generation};
    component->serial_ = nextSerial_++;
    object.components_.emplace_back(component);
    // Registration comes before the creation hook, so the hook can already find its own component
    // through the world's queries.
    if (!object.isTemplate_) registerComponent(*component);
    // On an inactive object the creation hook waits until refreshActive() first turns the object
    // on. Callers that pass false for runCallbacks leave it to a later runCreation().
    if (runCallbacks && !object.isTemplate_ && object.activeInHierarchy_) createComponent(*component);
    return component;
}

void World::registerComponent(Component& component) {
    const SlotId id = component.id_;
    appendToRegistry(componentOrder_, id);
    const TypeInfo& type = component.typeInfo();
    auto [entry, isNewType] = componentsByType_.try_emplace(&type);
    appendToRegistry(entry->second, id);
    // Cached query results lack the list of a type seen for the first time, so they are dropped
    // and rebuilt on demand. A further component of a known type needs no reset, because the cache
    // points at the lists themselves.
    if (isNewType) listsByQuery_.clear();
    const uint32_t steps = type.overriddenSteps();
    if (steps & Component::kFixedUpdateStep) appendToRegistry(fixedUpdaters_, id);
    if (steps & Component::kUpdateStep) appendToRegistry(updaters_, id);
    if (steps & Component::kLateUpdateStep) appendToRegistry(lateUpdaters_, id);
}

const std::vector<const World::TypeComponents*>& World::listsOf(const TypeInfo& type) const {
    auto [entry, isNewQuery] = listsByQuery_.try_emplace(&type);
    if (isNewQuery) {
        // Runs once per queried type until the cache is cleared. Keeping addresses of the mapped
        // vectors is sound because unordered_map does not move its elements when it rehashes.
        for (const auto& [exactType, components] : componentsByType_) {
            if (exactType->isA(type)) entry->second.push_back(&components);
        }
    }
    return entry->second;
}

// ---- lifecycle -------------------------------------------------------------------------------

void World::createComponent(Component& component) {
    if (component.created_) return;
    // Set before the hook, so an onCreate() that switches its object off and on again does not get
    // here a second time.
    component.created_ = true;
    component.onCreate();
    // Tested after onCreate(), which may have disabled the component or asked for its destruction.
    // If the hook already led to an enable, enableComponent() returns at once.
    if (component.isActiveAndEnabled() && !component.pendingDestroy_) enableComponent(component);
}

void World::enableComponent(Component& component) {
    if (component.enabledCalled_) return;
    component.enabledCalled_ = true;
    component.onEnable();
    // Switching a component off and on before its start queues it twice; runStarts() skips the
    // second entry because started_ is set by then.
    if (!component.started_) pendingStart_.push_back(component.id_);
}

// Calls onDisable() only to match an earlier onEnable(), so callers may use it on components that
// were not enabled or not even created.
void World::disableComponent(Component& component) {
    if (!component.enabledCalled_) return;
    component.enabledCalled_ = false;
    component.onDisable();
}

void World::runCreation(SceneObject& root) {
    // The recursion tests every child here as well, so an inactive branch is left uncreated until
    // it is activated.
    if (root.isTemplate_ || !root.activeInHierarchy_) return;
    // By index: a creation callback may add components or children.
    for (size_t i = 0; i < root.components_.size(); ++i)
        createComponent(*root.components_[i]);
    for (size_t i = 0; i < root.node_.children_.size(); ++i) {
        if (SceneObject* child = root.node_.children_[i].get()) runCreation(*child);
    }
}

void World::refreshActive(SceneObject& object, bool parentActive) {
    bool nowActive = parentActive && object.activeSelf_;
    // An unchanged effective state ends the walk for the whole branch. When a parent goes off, a
    // child that was already off by its own flag is left alone, and so are its descendants.
    if (nowActive == object.activeInHierarchy_) return;
    // Stored before the hooks run, so a hook that asks about its object sees the new state.
    object.activeInHierarchy_ = nowActive;
    if (!object.isTemplate_) {
        for (size_t i = 0; i < object.components_.size(); ++i) {
            Component& component = *object.components_[i];
            if (!nowActive) {
                disableComponent(component);
            } else if (!component.created_) {
                // First activation: createComponent() runs onCreate() and then enables the
                // component itself if its flags allow, so no separate enable call is needed.
                createComponent(component);
            } else if (component.enabled_) {
                enableComponent(component);
            }
        }
    }
    for (size_t i = 0; i < object.node_.children_.size(); ++i) {
        if (SceneObject* child = object.node_.children_[i].get()) refreshActive(*child, nowActive);
    }
}

void World::onActivityChanged(SceneObject& object) {
    SceneObject* parent = object.node_.parentObject();
    // A root has no parent to hold it back, so only its own flag counts.
    bool parentActive = parent ? parent->activeInHierarchy_ : true;
    // Force a recomputation from the object's own flag.
    object.activeInHierarchy_ = !(parentActive && object.activeSelf_);
    refreshActive(object, parentActive);
}

// ---- tags -------------------------------------------------------------------------------------

namespace {
// Where an object of creation serial `serial` belongs in a tag's list, which is in creation order.
auto taggedPosition(std::vector<SlotId>& list, uint64_t serial, const World& world) {
    // Each listed handle is dereferenced without a null test. This holds because releaseObject()
    // takes an object out of its tag list before its handle stops resolving.
    return std::lower_bound(list.begin(), list.end(), serial, [&](const SlotId& id, uint64_t s) {
        return world.resolve(id)->creationSerial() < s;
    });
}
} // namespace

// The object already carries its new tag here, so the old one has to be passed in to find the list
// to leave.
void World::onTagChanged(SceneObject& object, const std::string& previousTag) {
    unindexTag(object, previousTag);
    indexTag(object);
}

void World::indexTag(const SceneObject& object) {
    if (object.isTemplate_ || object.tag() == SceneObject::kDefaultTag) return;
    // Creates the list on first use. An older object that is tagged late goes in the middle: with
    // serials 3 and 9 listed, serial 5 lands between them.
    std::vector<SlotId>& list = objectsByTag_[object.tag()];
    // Objects are usually tagged as they are created, so they belong at the end.
    if (list.empty() || resolve(list.back())->serial_ < object.serial_)
        list.push_back(object.id_);
    else
        list.insert(taggedPosition(list, object.serial_, *this), object.id_);
}

void World::unindexTag(const SceneObject& object, const std::string& tag) {
    if (object.isTemplate_ || tag == SceneObject::kDefaultTag) return;
    auto tagged = objectsByTag_.find(tag);
    if (tagged == objectsByTag_.end()) return;
    std::vector<SlotId>& list = tagged->second;
    auto at = taggedPosition(list, object.serial_, *this);
    // The search gives the first entry whose serial is not lower, which may be another object's,
    // so the handle is compared before erasing.
    if (at != list.end() && *at == object.id_) list.erase(at);
}

// ---- destruction -----------------------------------------------------------------------------

void World::destroy(SceneObject& object, float delaySeconds) {
    // Only an undelayed request sets the flag now. With a delay the object stays unmarked until
    // its time comes: asked at game time 10 with a delay of 2, it is due at 12.
    if (delaySeconds <= 0.0f) object.pendingDestroy_ = true;
    pendingDestroy_.push_back({time_.time + std::max(0.0f, delaySeconds), object.id(), {}});
}

void World::destroy(Component& component, float delaySeconds) {
    if (delaySeconds <= 0.0f) component.pendingDestroy_ = true;
    pendingDestroy_.push_back({time_.time + std::max(0.0f, delaySeconds), {}, component.id()});
}

void World::destroyImmediate(SceneObject& object) {
    destroyObjectNow(object);
}
void World::destroyImmediate(Component& component) {
    destroyComponentNow(component);
}

void World::destroyObjectNow(SceneObject& object) {
    if (trace_ && !object.isTemplate_) trace({{"event", "destroy"}, {"object", object.name()}});
    if (SceneObject* parent = object.node_.parentObject()) {
        std::erase(parent->node_.children_, object.ref());
    }
    object.node_.parent_.reset();
    object.pendingDestroy_ = true;

    // Gather the subtree first: hooks may re-parent or destroy things.
    std::vector<ObjectRef> subtree{object.ref()};
    // The list grows while it is walked, which yields the subtree level by level, parents ahead of
    // their children.
    for (size_t i = 0; i < subtree.size(); ++i) {
        if (SceneObject* o = subtree[i].get()) {
            for (const ObjectRef& child : o->node_.children_)
                subtree.push_back(child);
        }
    }
    // All hooks of the subtree run before anything in it is released, so a hook can still reach
    // the other objects of the tree. An object that an earlier hook has destroyed no longer
    // resolves and is skipped.
    for (const ObjectRef& ref : subtree) {
        SceneObject* o = ref.get();
        if (!o) continue;
        o->pendingDestroy_ = true;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& component = *o->components_[i];
            disableComponent(component);
            // A component that never had onCreate() gets no onDestroy() either. Clearing the flag
            // before the call keeps a nested destruction from running the hook twice.
            if (component.created_) {
                component.created_ = false;
                component.onDestroy();
            }
        }
    }
    for (const ObjectRef& ref : subtree) {
        if (SceneObject* o = ref.get()) releaseObject(*o);
    }
    // The registries may be in the middle of a visit, so stale handles are only noted here and
    // removed by a later compaction.
    orderDirty_ = true;
}

void World::releaseObject(SceneObject& object) {
    // Must come before the generation is raised, because the search in the tag list resolves every
    // handle it compares, this object's included.
    unindexTag(object, object.tag());
    for (auto& component : object.components_) {
        ComponentSlot& slot = componentSlots_[component->id_.index];
        slot.component = nullptr;
        // Raised while the component still exists, so handles to it already read empty when its
        // destructor runs.
        bumpGeneration(slot.generation);
        freeComponentSlots_.push_back(component->id_.index);
    }
    ObjectSlot& slot = objectSlots_[object.id().index];
    bumpGeneration(slot.generation);
    freeObjectSlots_.push_back(object.id().index);
    // Ownership leaves the slot first, so the slot is empty while the destructor runs. The object
    // reference is dead after the reset.
    std::unique_ptr<SceneObject> owned = std::move(slot.object);
    owned.reset();
}

// The slot is released before the erase, since erasing frees the component and its id can no
// longer be read. The caller's reference is invalid on return.
void World::destroyComponentNow(Component& component) {
    SceneObject& object = component.object();
    disableComponent(component);
    if (component.created_) {
        component.created_ = false;
        component.onDestroy();
    }
    ComponentSlot& slot = componentSlots_[component.id_.index];
    slot.component = nullptr;
    bumpGeneration(slot.generation);
    freeComponentSlots_.push_back(component.id_.index);
    std::erase_if(object.components_,
                  [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    orderDirty_ = true;
}

void World::keepAcrossSceneLoads(SceneObject& object) {
    // The mark sits on the root, so marking any object keeps its whole tree. An object later moved
    // under another root follows that root's mark.
    SceneObject* root = object.node().root();
    root->keepAcrossLoads_ = true;
}

bool World::keptAcrossSceneLoads(const SceneObject& object) const {
    return object.node().root()->keepAcrossLoads_;
}

std::vector<SceneObject*> World::rootObjects() const {
    std::vector<SceneObject*> roots;
    for (const SlotId& id : objectOrder_) {
        SceneObject* object = resolve(id);
        if (object && !object->node().parent()) roots.push_back(object);
    }
    return roots;
}

void World::destroyAllExceptKept() {
    for (SceneObject* root : rootObjects()) {
        if (!root->keepAcrossLoads_) destroyObjectNow(*root);
    }
    // Drops requests whose target has just gone. An entry has one of its two handles set, and the
    // empty one resolves to null, so it stays if either still resolves.
    std::erase_if(pendingDestroy_, [this](const PendingDestroy& p) {
        return !(resolve(p.object) || resolveComponent(p.component));
    });
    compactOrder();
}

void World::notifySceneLoaded() {
    // By index, because system() appends to systems_ when a hook asks for a system that does not
    // exist yet.
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->sceneLoaded();
}

// ---- finding ---------------------------------------------------------------------------------

SceneObject* World::find(std::string_view name, bool includeInactive) const {
    for (const SlotId& id : objectOrder_) {
        SceneObject* object = resolve(id);
        if (object && object->name() == name && (includeInactive || object->activeInHierarchy()))
            return object;
    }
    return nullptr;
}

// The default tag has no index, so it costs a scan of all scene objects, while other tags walk
// only their own list. The visitor must not retag or destroy objects, as that would change the
// list being walked.
template <class F> void World::visitTagged(std::string_view tag, F&& visit) const {
    if (tag == SceneObject::kDefaultTag) {
        for (const SlotId& id : objectOrder_) {
            SceneObject* object = resolve(id);
            if (object && object->compareTag(tag) && visit(*object)) return;
        }
        return;
    }
    auto tagged = objectsByTag_.find(tag);
    if (tagged == objectsByTag_.end()) return;
    for (const SlotId& id : tagged->second) {
        if (visit(*resolve(id))) return;
    }
}

SceneObject* World::findWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    visitTagged(tag, [&](SceneObject& object) {
        // Inactive objects are passed over, so the result is the oldest active object with the
        // tag.
        if (object.activeInHierarchy()) found = &object;
        return found != nullptr;
    });
    return found;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    visitTagged(tag, [&](SceneObject& object) {
        if (object.activeInHierarchy()) found.push_back(&object);
        return false;
    });
    return found;
}

int World::liveObjectCount() const {
    int count = 0;
    // Stale handles stay in the list until compaction, so its size alone could be too high.
    for (const SlotId& id : objectOrder_)
        count += resolve(id) ? 1 : 0;
    return count;
}

// ---- messages --------------------------------------------------------------------------------

bool World::deliver(SceneObject& object, std::string_view name, const MessageArg& arg,
                    const Component* sender) {
    if (!object.activeInHierarchy() || object.isTemplate()) return false;
    bool answered = false;
    ObjectRef ref = object.ref();
    // A handler may destroy the object, so the handle is tested before each access to the
    // component list. Disabled components receive messages too, as only the object's activity is
    // checked.
    for (size_t i = 0; ref.valid() && i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        const MessageHandler* handler = component.typeInfo().findHandler(name);
        if (!handler) continue;
        // A handler without a parameter accepts any argument and ignores it. A mismatch is logged
        // and does not count as an answer, so a required receiver can still be reported as
        // missing.
        if (handler->parameter != ArgKind::None && handler->parameter != argKind(arg)) {
            log_.error("Message \"" + std::string(name) + "\" to " + component.typeInfo().name() + " on \"" +
                       object.name() + "\" carries " + toString(argKind(arg)) + ", the receiver takes " +
                       toString(handler->parameter));
            continue;
        }
        if (trace_) {
            trace({{"event", "message"},
                   {"name", name},
                   {"sender", sender ? sender->object().name() + "/" + sender->typeInfo().name() : ""},
                   {"receiver", object.name() + "/" + component.typeInfo().name()},
                   {"argument", describe(arg)}});
        }
        answered = true;
        handler->invoke(component, arg);
    }
    return answered;
}

bool World::send(SceneObject& target, std::string_view name, const MessageArg& arg, bool receiverRequired,
                 const Component* sender) {
    bool answered = deliver(target, name, arg, sender);
    // Without an answer no handler has run, so the target has not been destroyed by one and its
    // name can still be read.
    if (!answered && receiverRequired) {
        log_.error("Message \"" + std::string(name) + "\" sent to \"" + target.name() + "\" has no receiver");
    }
    return answered;
}

bool World::sendUpwards(SceneObject& target, std::string_view name, const MessageArg& arg,
                        bool receiverRequired, const Component* sender) {
    bool answered = false;
    // Collect the chain first: a receiver may re-parent or destroy.
    std::vector<ObjectRef> chain;
    for (SceneObject* object = &target; object; object = object->node().parentObject())
        chain.push_back(object->ref());
    for (const ObjectRef& ref : chain) {
        // deliver() stands on the left of the ||, so it runs for every ancestor. The other way
        // round, the first answer would end the delivery.
        if (SceneObject* object = ref.get()) answered = deliver(*object, name, arg, sender) || answered;
    }
    if (!answered && receiverRequired) {
        log_.error("Message \"" + std::string(name) + "\" sent upwards from \"" + target.name() +
                   "\" has no receiver");
    }
    return answered;
}

void World::trace(nlohmann::json event) {
    // Callers in this file test the sink themselves to avoid building the JSON for nothing; this
    // test covers those that do not.
    if (!trace_) return;
    event["frame"] = time_.frameCount;
    trace_(event);
}

// ---- frame -------------------------------------------------------------------------------------

void World::step(float frameSeconds) {
    // Time moves first, so every phase below sees the same game clock. Starts come after physics
    // and before updates, so a component waiting for its start gets an update before its first
    // fixedUpdate.
    advanceTime(frameSeconds);
    for (auto& system : systems_)
        system->sampleInput();
    runPhysicsSteps();
    runStarts();
    runUpdates();
    delayedCalls_.runDue(*this, time_.time);
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->animate(time_.deltaTime);
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->navigate(time_.deltaTime);
    runLateUpdates();
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->draw();
    runEndOfFrame();
}

void World::advanceTime(float frameSeconds) {
    ++time_.frameCount;
    float unscaled = std::max(0.0f, frameSeconds);
    time_.unscaledDeltaTime = unscaled;
    time_.unscaledTime += unscaled;
    // The cap applies before the scale: a 0.5 s frame is cut to 1/3 s by default, and a timeScale
    // of 0.5 then gives about 0.167 s. The unscaled clock keeps the full 0.5 s. Negative inputs
    // count as 0.
    float scaled = std::min(unscaled, time_.maximumDeltaTime) * std::max(0.0f, time_.timeScale);
    time_.deltaTime = scaled;
    time_.time += scaled;
    physicsAccumulator_ += scaled;
}

// With thousands of components the flags of each, and its object's, miss the cache: components
// are requested kRunAhead entries ahead and their objects half as far, so that the misses overlap.
template <class F> void World::forEachRunnable(const std::vector<SlotId>& list, F&& f) {
    // New components join next frame; destroyed ones drop out as their handle stops resolving.
    // By index: a step may add components, which appends to the list.
    const size_t count = list.size();
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        if (i + kRunAhead < count) prefetchBytes(resolveComponent(list[i + kRunAhead]), 2 * kCacheLineBytes);
        if (i + kRunAhead / 2 < count) {
            if (const Component* ahead = resolveComponent(list[i + kRunAhead / 2]))
                prefetchBytes(ahead->object_, kCacheLineBytes);
        }
        Component* component = resolveComponent(list[i]);
        // Tested at the moment of the visit, so a component disabled by an earlier one in the same
        // pass is already skipped. The started_ test keeps steps from running ahead of onStart().
        if (component && component->started_ && component->enabled_ &&
            component->object_->activeInHierarchy_) {
            f(*component);
        }
    }
}

void World::runPhysicsSteps() {
    const float fixed = time_.fixedDeltaTime;
    // A step of zero or less would never use up the accumulator, and the loop below would not end.
    if (fixed <= 0.0f) return;
    const float frameDelta = time_.deltaTime;
    time_.inFixedStep = true;
    // Callbacks read the fixed step as deltaTime; the frame's own value is put back after the loop
    // for the later phases.
    time_.deltaTime = fixed;
    // With 0.05 s gathered and a step of 0.02 s, two steps run and about 0.01 s is carried over.
    // The step length was copied above, so a callback that changes fixedDeltaTime affects the next
    // frame.
    while (physicsAccumulator_ + kFixedStepTolerance >= fixed) {
        physicsAccumulator_ -= fixed;
        forEachRunnable(fixedUpdaters_, [](Component& c) { c.fixedUpdate(); });
        for (size_t i = 0; i < systems_.size(); ++i)
            systems_[i]->physicsStep(fixed);
    }
    // The tolerance can let a step run slightly early and leave a tiny negative rest, which is
    // cleared here.
    if (physicsAccumulator_ < 0.0) physicsAccumulator_ = 0.0;
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
}

void World::runStarts() {
    std::vector<SlotId> due;
    // Swapping the queue out lets onStart() enable further components safely: they go into the
    // fresh queue and start in the next frame.
    due.swap(pendingStart_);
    for (const SlotId& id : due) {
        Component* component = resolveComponent(id);
        if (!component || component->started_) continue;
        if (!component->isActiveAndEnabled()) continue; // re-queued when it is enabled again
        // Set before the hook, so switching the component off and on inside onStart() does not
        // queue it again.
        component->started_ = true;
        component->onStart();
    }
}

void World::runUpdates() {
    forEachRunnable(updaters_, [](Component& c) { c.update(); });
}

void World::runLateUpdates() {
    forEachRunnable(lateUpdaters_, [](Component& c) { c.lateUpdate(); });
}

void World::runEndOfFrame() {
    // Destructions due now; a destroy hook may destroy more, so repeat until settled.
    while (true) {
        std::vector<PendingDestroy> due;
        // Moves the due entries to the tail and keeps request order in both parts. At time 10, due
        // times 12, 10 and 9 leave 12 waiting, and then 10 and 9 are handled in that order.
        auto split = std::stable_partition(pendingDestroy_.begin(), pendingDestroy_.end(),
                                           [&](const PendingDestroy& p) { return p.dueTime > time_.time; });
        due.assign(split, pendingDestroy_.end());
        // The due entries leave the queue before any hook runs, because a hook may append to it.
        pendingDestroy_.erase(split, pendingDestroy_.end());
        if (due.empty()) break;
        for (const PendingDestroy& p : due) {
            // A target requested twice, or already gone with its parent, no longer resolves, so
            // the extra request does nothing.
            if (SceneObject* object = resolve(p.object)) destroyObjectNow(*object);
            if (Component* component = resolveComponent(p.component)) destroyComponentNow(*component);
        }
    }
    // Compaction waits until the destructions have settled, so one pass covers them all.
    if (orderDirty_) compactOrder();
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->endFrame();
    // Comes last, so a scene is replaced only after every phase and system has finished with the
    // old one.
    scenes_->processPendingLoad();
}

void World::compactOrder() {
    // erase_if keeps the remaining entries in order, which preserves the creation order that
    // searches and steps rely on.
    std::erase_if(objectOrder_, [this](const SlotId& id) { return resolve(id) == nullptr; });
    compactRegistries();
    orderDirty_ = false;
}

void World::compactRegistries() {
    auto gone = [this](const SlotId& id) { return resolveComponent(id) == nullptr; };
    std::erase_if(componentOrder_, gone);
    // A list that becomes empty keeps its place in the map, because listsByQuery_ may hold its
    // address.
    for (auto& [type, components] : componentsByType_)
        std::erase_if(components, gone);
    std::erase_if(fixedUpdaters_, gone);
    std::erase_if(updaters_, gone);
    std::erase_if(lateUpdaters_, gone);
}

// ---- instantiation -------------------------------------------------------------------------------

SceneObject* World::instantiate(const TemplateRef& source, const InstantiateOptions& options) {
    SceneObject* root = source.get();
    // An empty reference is logged and gives null, so callers must test the result. Anything else
    // goes on to the overload that takes an object.
    if (!root) {
        log_.error("Cannot instantiate an empty template");
        return nullptr;
    }
    return instantiate(*root, options);
}

} // namespace engine
