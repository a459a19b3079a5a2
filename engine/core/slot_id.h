#pragma once

#include <cstdint>

namespace engine {

// Index into a slot table plus the generation the slot had when the handle was made.
// A freed slot bumps its generation, so every older handle stops resolving.
// Generation 0 is never used by a live slot: a default SlotId is empty.
struct SlotId {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool empty() const { return generation == 0; }
    friend bool operator==(const SlotId&, const SlotId&) = default;
};

} // namespace engine
