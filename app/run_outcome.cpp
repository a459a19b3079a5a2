/*
 * Follows how a run is going and reports it as text or JSON. The tracker listens to the world's
 * log for the lines that end a game, and after each frame it looks through the world itself for
 * deaths and cleared waves. Both feed one RunOutcome, whose counts run on across several games in
 * a session.
 */
#include "app/run_outcome.h"

#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/game/kx_game_setup.h"

#include <algorithm>
#include <cstdio>

namespace kx {

namespace {
constexpr const char* kMatchOverPrefix = "Match over: ";
} // namespace

// A negative `decidedAt` means that no game has ended yet; the time passed in, the current game
// time, is then shown instead.
std::string RunOutcome::text(double seconds) const {
    char line[320];
    std::snprintf(line, sizeof line,
                  "outcome: %s, winner %s, waves survived %d, kills %d, deaths %d, games %d, time %.2f s",
                  result.c_str(), winner.empty() ? "-" : winner.c_str(), wavesSurvived, kills, deaths, games,
                  decidedAt >= 0.0 ? decidedAt : seconds);
    return line;
}

// Unlike the text, this keeps the two times apart: an undecided run has null for `decidedAt`, and
// a missing winner is null too, not a dash.
nlohmann::json RunOutcome::json(double seconds) const {
    return {{"result", result},
            {"winner", winner.empty() ? nlohmann::json() : nlohmann::json(winner)},
            {"wavesSurvived", wavesSurvived},
            {"kills", kills},
            {"deaths", deaths},
            {"games", games},
            {"decidedAt", decidedAt >= 0.0 ? nlohmann::json(decidedAt) : nlohmann::json()},
            {"seconds", seconds}};
}

// The listener captures `this` and stays registered until the destructor removes it, so the
// tracker must be destroyed before the world.
RunOutcomeTracker::RunOutcomeTracker(engine::World& world) : world_(world) {
    listener_ = world_.log().addListener([this](const engine::LogLine& line) { heard(line.text); });
}

RunOutcomeTracker::~RunOutcomeTracker() {
    world_.log().removeListener(listener_);
}

// The director's announcements decide the outcome.
void RunOutcomeTracker::heard(const std::string& line) {
    std::string result;
    std::string winner;
    if (line == "Level complete") {
        result = "level complete";
    } else if (line == "Game over") {
        result = "game over";
    } else if (line.rfind(kMatchOverPrefix, 0) == 0) {
        result = "match over";
        // "Match over: Blue" leaves "Blue" as the winner.
        winner = line.substr(std::char_traits<char>::length(kMatchOverPrefix));
    } else {
        return;
    }
    // A later game replaces result and winner and raises the count, while `decidedAt` keeps the
    // time of the first decision.
    outcome_.result = result;
    outcome_.winner = winner;
    ++outcome_.games;
    if (outcome_.decidedAt < 0.0) outcome_.decidedAt = world_.time().time;
}

void RunOutcomeTracker::frameDone() {
    countDeaths();
    countWaves();
}

// An actor is counted once when it dies; one that comes back to life may be counted again.
void RunOutcomeTracker::countDeaths() {
    // Forgetting actors that are gone or alive again keeps the list short and lets a revived
    // actor's next death count.
    std::erase_if(countedDead_, [](const engine::Ref<KxActor>& actor) { return !actor || !actor->isDead; });
    for (KxActor* actor : world_.findComponents<KxActor>(true)) {
        if (!actor->isDead) continue;
        const bool enemy = actor->type == KxActor::CHT::enemy;
        // Actors that are neither enemy nor player are left out of both counts.
        if (!enemy && actor->type != KxActor::CHT::player) continue;
        const engine::Ref<KxActor> ref(actor);
        if (std::find(countedDead_.begin(), countedDead_.end(), ref) != countedDead_.end()) continue;
        countedDead_.push_back(ref);
        ++(enemy ? outcome_.kills : outcome_.deaths);
    }
}

// A wave is survived once the director waits for the next one.
void RunOutcomeTracker::countWaves() {
    // Without a tagged object, a director on it or survival mode, the count stays as it was.
    engine::SceneObject* game = world_.findWithTag(tag::Game);
    const KxGameSetup* director = game ? game->getComponent<KxGameSetup>() : nullptr;
    if (!director || director->mode != KxGameSetup::GameMode::Survival) return;
    const bool waiting = director->survivalStage == KxGameSetup::SurvivalStage::WaitingWave;
    // While waiting, wave 3 on the HUD means 3 cleared; while wave 3 is being fought only 2 are.
    // The inner max keeps a HUD value of 0 from giving -1.
    const int cleared = waiting ? director->actualWaveHUD : std::max(director->actualWaveHUD - 1, 0);
    // Keeping the maximum means that a new game starting from wave 1 does not lower the best
    // count.
    outcome_.wavesSurvived = std::max(outcome_.wavesSurvived, cleared);
}

} // namespace kx
