#pragma once

#include "engine/core/shared_string.h"
#include "engine/scene/node.h"
#include "engine/scene/object_ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;
class Component;

// A named, tagged, layered object with a node and components. Owned by its World; refer to
// it through ObjectRef.
class SceneObject {
public:
    static constexpr std::string_view kDefaultTag = "Untagged";

    SceneObject(World& world, SlotId id, SharedString name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    World& world() const { return world_; }
    ObjectRef ref() const { return ObjectRef(&world_, id_); }
    SlotId id() const { return id_; }
    Node& node() { return node_; }
    const Node& node() const { return node_; }

    const std::string& name() const { return name_.str(); }
    void setName(std::string name) { name_ = SharedString(std::move(name)); }
    const std::string& tag() const { return tag_.str(); }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer); // 0..31; out of range is ignored

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Template objects live outside the running scene: never stepped, never found.
    bool isTemplate() const { return isTemplate_; }
    bool pendingDestroy() const { return pendingDestroy_; }
    uint64_t creationSerial() const { return serial_; }

    // ---- components --------------------------------------------------------------------
    template <class T> T* addComponent();
    Component* addComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    // Self first, then each ancestor.
    template <class T> T* getComponentInParent(bool includeInactive = true) const;
    // Self first, then descendants depth first; inactive objects only when asked.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    Component* getComponent(const TypeInfo& type) const;

private:
    friend class World;
    // Takes `tag` sharing its storage, as a copy takes its source's tag.
    void shareTag(const SharedString& tag);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    World& world_;
    SlotId id_;
    SharedString name_;
    SharedString tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool isTemplate_ = false;
    bool pendingDestroy_ = false;
    bool keepAcrossLoads_ = false;
    uint64_t serial_ = 0;
    Node node_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine
