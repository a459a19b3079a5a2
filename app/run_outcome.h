#pragma once

// How a run's play went, for the summary at its end: the level's outcome as its director
// announced it (level complete, game over, the match's winner), the survival waves survived, and
// the kills and deaths counted frame by frame. A game over followed by a restart starts another
// game; the outcome is the last one decided and `games` counts them.

#include "engine/scene/object_ref.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace kx {

class KxActor;

struct RunOutcome {
    std::string result = "undecided"; // "level complete", "game over", "match over"
    std::string winner;               // the match's winner as announced ("Player 1 Wins"), or empty
    int games = 0;                    // outcomes decided so far
    int wavesSurvived = 0;            // the most survival waves cleared in one game
    int kills = 0;                    // enemies that died
    int deaths = 0;                   // player characters that died
    double decidedAt = -1.0;          // game time of the first outcome, seconds; -1: none

    bool decided() const { return games > 0; }
    // "outcome: level complete, winner -, waves survived 0, kills 2, deaths 0, games 1, time 41.23 s"
    std::string text(double seconds) const;
    nlohmann::json json(double seconds) const;
};

class RunOutcomeTracker {
public:
    explicit RunOutcomeTracker(engine::World& world);
    ~RunOutcomeTracker();
    RunOutcomeTracker(const RunOutcomeTracker&) = delete;
    RunOutcomeTracker& operator=(const RunOutcomeTracker&) = delete;

    // Counts this frame's deaths and the waves cleared; called after every frame.
    void frameDone();
    const RunOutcome& outcome() const { return outcome_; }

private:
    void heard(const std::string& line);
    void countDeaths();
    void countWaves();

    engine::World& world_;
    int listener_ = 0;
    RunOutcome outcome_;
    std::vector<engine::Ref<KxActor>> countedDead_; // dead actors already counted, while they exist
};

} // namespace kx
