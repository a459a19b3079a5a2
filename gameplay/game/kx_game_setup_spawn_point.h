#pragma once

// The occupancy sensor of a player spawn point, as the game director reads it: a component on
// the spawn point's object implements this. A spawn point without one reads as free.

namespace kx {

class KxGameSetupSpawnPoint {
public:
    virtual ~KxGameSetupSpawnPoint() = default;

    // A player stands on the point.
    virtual bool IsFull() const = 0;
};

} // namespace kx
