#pragma once

// A player character that is not a KxCharacter (the older single-object character, which keeps
// its number on its own controller). The game director and the end zones know it by this: the
// director gives a placed one the slot of its number, an end zone reports its arrival, and
// neither depends on the class behind it.

namespace kx {

class KxNumberedPlayer {
public:
    // The player number, 1 to 4.
    virtual int playerNumber() const = 0;

protected:
    ~KxNumberedPlayer() = default;
};

} // namespace kx
