// Deep copy of object trees: templates into the scene, or live objects into new copies.
#include "engine/content/content_store.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {

uint64_t key(SlotId id) {
    return (uint64_t(id.generation) << 32) | id.index;
}

// Maps everything inside the copied trees to its copy; references to the outside stay as they are.
class TreeCloneMap final : public CloneMap {
public:
    ObjectRef mapObject(const ObjectRef& source) const override {
        auto it = objects.find(key(source.id()));
        return it == objects.end() ? source : it->second;
    }
    Component* mapComponent(Component* source) const override {
        if (!source) return nullptr;
        auto it = components.find(source);
        return it == components.end() ? source : it->second;
    }
    std::unordered_map<uint64_t, ObjectRef> objects;
    std::unordered_map<Component*, Component*> components;
};

struct CopiedComponent {
    const Component* source;
    Component* copy;
};

} // namespace

// Copies structure, poses and components of each source tree, then every field through one map,
// so references between the trees land on the copies. No creation callback runs here.
std::vector<SceneObject*> World::copyTrees(const std::vector<const SceneObject*>& sources,
                                           SceneObject* parent, bool asTemplates) {
    TreeCloneMap map;
    std::vector<CopiedComponent> copied;
    std::vector<SceneObject*> roots;

    struct Pending {
        const SceneObject* source;
        SceneObject* parentCopy;
    };
    for (const SceneObject* rootSource : sources) {
        std::vector<Pending> stack{{rootSource, parent}};
        SceneObject* rootCopy = nullptr;
        while (!stack.empty()) {
            Pending job = stack.back();
            stack.pop_back();
            const SceneObject& source = *job.source;
            SceneObject& copy = allocateObject(source.name_, job.parentCopy, asTemplates);
            if (!rootCopy) rootCopy = &copy;
            // Sized once: grown one by one, the lists would keep up to twice the room they need.
            copy.components_.reserve(source.components_.size());
            copy.node_.children_.reserve(source.node_.children_.size());
            copy.shareTag(source.tag_);
            copy.layer_ = source.layer_;
            copy.activeSelf_ = source.activeSelf_;
            copy.activeInHierarchy_ =
                (job.parentCopy ? job.parentCopy->activeInHierarchy_ : true) && copy.activeSelf_;
            copy.node_.localPosition_ = source.node_.localPosition_;
            copy.node_.localRotation_ = source.node_.localRotation_;
            copy.node_.localScale_ = source.node_.localScale_;
            map.objects.emplace(key(source.id()), copy.ref());
            for (const auto& sourceComponent : source.components_) {
                if (sourceComponent->pendingDestroy_) continue;
                Component* component = attachComponent(copy, sourceComponent->typeInfo(), false);
                if (!component) continue;
                component->enabled_ = sourceComponent->enabled_;
                map.components.emplace(sourceComponent.get(), component);
                copied.push_back({sourceComponent.get(), component});
            }
            // Push children in reverse so they are created, and keep their order, as in the source.
            const auto& children = source.node_.children_;
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                if (const SceneObject* child = it->get()) stack.push_back({child, &copy});
            }
        }
        roots.push_back(rootCopy);
    }
    for (const CopiedComponent& entry : copied)
        entry.copy->typeInfo().copyFields(*entry.copy, *entry.source, map);
    return roots;
}

bool World::instantiateAllowed(const SceneObject& source) {
    if (instantiateStopped_) return false;
    if (instantiating_.size() < kMaxInstantiateNesting) return true;
    // Everything else this outermost call asks for is refused too, so a template that spawns
    // itself more than once per creation still costs a bounded number of objects.
    instantiateStopped_ = true;
    reportInstantiateNesting(source);
    return false;
}

void World::reportInstantiateNesting(const SceneObject& source) {
    auto name = [this](const ObjectRef& ref) {
        const SceneObject* object = ref.get();
        return object ? content_->templateName(*object) : std::string("(destroyed)");
    };
    // The outermost source, then the steps since the source was last met (one turn of a cycle)
    // or, when it never was (a live object copying itself), the last few steps.
    constexpr size_t kShownSteps = 4;
    auto last = std::find(instantiating_.rbegin(), instantiating_.rend(), source.ref());
    const size_t from = last != instantiating_.rend() ? static_cast<size_t>(instantiating_.rend() - last) - 1
                                                      : instantiating_.size() - kShownSteps;
    std::string chain = name(instantiating_.front());
    if (from > 1) chain += " → ...";
    for (size_t i = std::max<size_t>(from, 1); i < instantiating_.size(); ++i)
        chain += " → " + name(instantiating_[i]);
    chain += " → " + name(source.ref());
    log_.error("Instantiation nested deeper than " + std::to_string(kMaxInstantiateNesting) +
               " levels, stopped: " + chain);
}

SceneObject* World::instantiate(const SceneObject& source, const InstantiateOptions& options) {
    if (!instantiateAllowed(source)) return nullptr;
    instantiating_.push_back(source.ref());
    SceneObject* root = copyTrees({&source}, options.parent).front();
    if (options.name) root->setName(*options.name);
    if ((options.parent && options.keepWorldPose) || (!options.parent && source.node().parentObject())) {
        // Keep the source's world pose: under a new parent when asked, and for a nested source copied to the
        // root.
        root->node().setPositionAndRotation(source.node().position(), source.node().rotation());
    }
    if (options.position) root->node().setPosition(*options.position);
    if (options.rotation) root->node().setRotation(*options.rotation);
    if (trace_) trace({{"event", "instantiate"}, {"source", source.name()}, {"object", root->name()}});
    runCreation(*root);
    instantiating_.pop_back();
    if (instantiating_.empty()) instantiateStopped_ = false;
    return root;
}

std::vector<SceneObject*> World::instantiateAll(const std::vector<SceneObject*>& sources) {
    std::vector<const SceneObject*> constSources(sources.begin(), sources.end());
    std::vector<SceneObject*> roots = copyTrees(constSources, nullptr);
    std::vector<ObjectRef> refs;
    for (SceneObject* root : roots) {
        if (trace_) trace({{"event", "instantiate"}, {"source", root->name()}, {"object", root->name()}});
        refs.push_back(root->ref());
    }
    for (const ObjectRef& ref : refs) {
        if (SceneObject* root = ref.get()) runCreation(*root);
    }
    return roots;
}

} // namespace engine
