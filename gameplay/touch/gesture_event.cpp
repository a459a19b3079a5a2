/*
 * Keeps handlers in a map under rising ids, which gives the calling order and lets each
 * Subscription erase just its own entry.
 */
#include "gameplay/touch/gesture_event.h"

#include <utility>
#include <vector>

namespace kx {

GestureEvent::Subscription& GestureEvent::Subscription::operator=(Subscription&& other) noexcept {
    if (this == &other) return *this;
    reset();
    // Emptying the other side keeps its destructor from erasing the handler that has just moved
    // here.
    event_ = std::exchange(other.event_, nullptr);
    id_ = std::exchange(other.id_, 0);
    return *this;
}

void GestureEvent::Subscription::reset() {
    if (event_) event_->handlers_.erase(id_);
    event_ = nullptr;
}

GestureEvent::Subscription GestureEvent::subscribe(std::function<void()> handler) {
    const int id = nextId_++;
    handlers_.emplace(id, std::move(handler));
    return Subscription(this, id);
}

void GestureEvent::raise() const {
    // Handlers may change handlers_ while they run, so the loop below walks a copy.
    std::vector<std::function<void()>> snapshot;
    snapshot.reserve(handlers_.size());
    for (const auto& [id, handler] : handlers_)
        snapshot.push_back(handler);
    for (const auto& handler : snapshot)
        handler();
}

} // namespace kx
