#pragma once

// A class-wide event without arguments, for touch gestures that scene-level controls listen to
// without holding the detector. Handlers run in the order they subscribed. A Subscription lets
// go when it is destroyed, so a component that keeps its subscription as a member can never be
// called after it is gone.

#include <functional>
#include <map>

namespace kx {

class GestureEvent {
public:
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept { *this = std::move(other); }
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { reset(); }

        void reset();

    private:
        friend class GestureEvent;
        Subscription(GestureEvent* event, int id) : event_(event), id_(id) {}
        GestureEvent* event_ = nullptr; // non-owning: events are class-wide and outlive subscribers
        int id_ = 0;
    };

    GestureEvent() = default;
    GestureEvent(const GestureEvent&) = delete;
    GestureEvent& operator=(const GestureEvent&) = delete;

    [[nodiscard]] Subscription subscribe(std::function<void()> handler);
    // Calls every handler subscribed when the call starts; a handler may subscribe or let go.
    void raise() const;
    bool hasSubscribers() const { return !handlers_.empty(); }

private:
    std::map<int, std::function<void()>> handlers_;
    int nextId_ = 1;
};

} // namespace kx
