/*
 * Connects a component to its world: enabling, messages, delayed calls and shared services are all
 * forwarded there. Delayed calls and references go by slot id instead of pointer, and are looked
 * up through the world when needed.
 */
#include "engine/scene/component.h"

#include "engine/scene/world.h"

namespace engine {

const TypeInfo& Component::staticType() {
    static const TypeInfo info("Component", nullptr);
    return info;
}

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    // The flag is stored even when the early return below skips the world's enable or disable
    // step, as for templates or inactive objects.
    enabled_ = enabled;
    World& w = world();
    if (!created_ || object_->isTemplate() || !object_->activeInHierarchy()) return;
    if (enabled) {
        w.enableComponent(*this);
    } else {
        w.disableComponent(*this);
    }
}

Log& Component::log() const {
    return world().log();
}
Random& Component::random() const {
    return world().random();
}
const Time& Component::time() const {
    return world().time();
}

void Component::sendMessage(std::string_view name, MessageArg arg, bool receiverRequired) {
    world().send(object(), name, arg, receiverRequired, this);
}

void Component::sendMessageUpwards(std::string_view name, MessageArg arg, bool receiverRequired) {
    world().sendUpwards(object(), name, arg, receiverRequired, this);
}

void Component::callLater(std::string_view method, float delaySeconds) {
    // Due times are absolute game time. A negative delay counts as zero: at time 10, a delay of -2
    // is due at 10, and 1.5 at 11.5.
    world().delayedCalls().schedule(id_, method, world().time().time + std::max(0.0f, delaySeconds));
}

void Component::cancelLater(std::string_view method) {
    world().delayedCalls().cancel(id_, method);
}

bool Component::isCallPending(std::string_view method) const {
    return world().delayedCalls().pending(id_, method);
}

Component* resolveComponent(World* world, SlotId id) {
    return world ? world->resolveComponent(id) : nullptr;
}

SceneObject* ObjectRef::get() const {
    return world_ ? world_->resolve(id_) : nullptr;
}

} // namespace engine
