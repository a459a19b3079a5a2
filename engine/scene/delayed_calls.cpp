/*
 * Holds delayed calls in an unsorted list and, on each pass, picks out and runs those whose time
 * has come. A target is kept as a slot id and a method name, both looked up only when the call
 * comes due, so a wrong name is logged then and not at scheduling.
 */
#include "engine/scene/delayed_calls.h"

#include "engine/scene/world.h"

#include <algorithm>

namespace engine {

void DelayedCalls::schedule(SlotId component, std::string_view method, double dueTime) {
    calls_.push_back({component, std::string(method), dueTime, nextSerial_++});
}

void DelayedCalls::cancel(SlotId component, std::string_view method) {
    std::erase_if(calls_, [&](const Call& c) { return c.component == component && c.method == method; });
}

bool DelayedCalls::pending(SlotId component, std::string_view method) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.component == component && c.method == method; });
}

void DelayedCalls::runDue(World& world, double now) {
    // Serials handed out during the pass start at this value, so a handler that reschedules itself
    // with no delay cannot keep the loop going.
    const uint64_t limit = nextSerial_;
    while (true) {
        // Earliest due call scheduled before this pass began.
        auto next = calls_.end();
        for (auto it = calls_.begin(); it != calls_.end(); ++it) {
            if (it->serial >= limit || it->dueTime > now) continue;
            if (next == calls_.end() || it->dueTime < next->dueTime ||
                (it->dueTime == next->dueTime && it->serial < next->serial)) {
                next = it;
            }
        }
        if (next == calls_.end()) return;
        // Taken out of the list before it runs: the handler may schedule or cancel calls, which
        // would invalidate the iterator.
        Call call = std::move(*next);
        calls_.erase(next);
        Component* component = world.resolveComponent(call.component);
        if (!component) continue;
        const MessageHandler* handler = component->typeInfo().findHandler(call.method);
        if (!handler || handler->parameter != ArgKind::None) {
            world.log().error("Delayed call \"" + call.method + "\" has no receiver on " +
                              component->typeInfo().name());
            continue;
        }
        handler->invoke(*component, MessageArg{});
    }
}

} // namespace engine
