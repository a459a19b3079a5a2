#pragma once

#include "engine/core/slot_id.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

// Calls by method name, aimed at a component after a delay of game time.
class DelayedCalls {
public:
    void schedule(SlotId component, std::string_view method, double dueTime);
    // Cancels every pending call of `method` on the component.
    void cancel(SlotId component, std::string_view method);
    bool pending(SlotId component, std::string_view method) const;
    // Runs the calls due at `now` in due order (ties in scheduling order). Calls scheduled while
    // running wait for the next frame even if already due; calls to destroyed components vanish.
    void runDue(World& world, double now);
    size_t size() const { return calls_.size(); }

private:
    struct Call {
        SlotId component;
        std::string method;
        double dueTime;
        uint64_t serial;
    };
    std::vector<Call> calls_;
    uint64_t nextSerial_ = 0;
};

} // namespace engine
