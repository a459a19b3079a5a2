#pragma once

// What the game director needs of the level's objectives manager, which sits on the director's
// own object. The manager implements this beside its component base; the director finds it on
// its object and uses nothing else of it but the component's enabled state, so the game folder
// does not depend on the objectives folder.

namespace kx {

class KxGameSetupObjectives {
public:
    virtual ~KxGameSetupObjectives() = default;

    // The level (re)starts: the manager waits its start delay before the first objective.
    virtual void StartDelay() = 0;
    // A resumed level starts at objective `objective` (0-based, inside 0..ObjectiveCount()-1).
    virtual void ResumeAt(int objective) = 0;
    // The index the manager counts as its current objective; it runs one ahead of the
    // objective in play once that objective has been set up.
    virtual int ActualObjective() const = 0;
    virtual int ObjectiveCount() const = 0;
    virtual bool AllObjectivesClear() const = 0;
};

} // namespace kx
