// The game director's HUD texts: the frag counters of the deathmatch modes.

#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/game/kx_player_settings.h"

#include <cstdlib>

namespace kx {

using namespace engine;

namespace {

// Keeps the frag counts of the match and writes them into the counter texts. Team deathmatch uses
// teamFrags and teamfragCounter, the other modes the per-player lists. ResetFragHUD changes only
// the numbers; a text changes when OrganizeFragHUD or UpdateFragHUD runs. OrganizeFragHUD appends
// a zero to the count, so it relies on counts that were reset before it.
std::string playerFragText(int playerNumber, const std::string& frags) {
    return "P" + std::to_string(playerNumber) + " " + frags;
}

// Reaches the parent through the first counter alone; an empty list or an unset first entry leaves
// the group as it is.
void setParentActive(const std::vector<Ref<Text>>& counters, bool active) {
    const Text* first = counters.empty() ? nullptr : counters.front().get();
    if (SceneObject* parent = first ? first->object().node().parentObject() : nullptr)
        parent->setActive(active);
}

} // namespace

// The sign is split off first so that the padding counts digits only: -12 has two digits and
// becomes "-12" without an extra zero.
std::string KxGameSetup::fragText(int frags) {
    const std::string digits = std::to_string(std::abs(frags));
    return (frags < 0 ? "-" : "") + (digits.size() < 2 ? "0" + digits : digits);
}

// Slots not in play keep their old count.
void KxGameSetup::ResetFragHUD() {
    for (int n = 0; n < kPlayerSlots; ++n) {
        if (slotInGame(n)) playersFrags[n] = 0;
    }
    if (mode == GameMode::TeamDeathMatch) teamFrags.assign(kTeams, 0);
}

void KxGameSetup::UpdateFragHUD() {
    if (mode == GameMode::TeamDeathMatch) {
        for (int i = 0; i < kTeams && i < static_cast<int>(teamfragCounter.size()); ++i) {
            if (Text* counter = teamfragCounter[i].get()) counter->text = fragText(teamFrags[i]);
        }
        return;
    }
    // k is a player number, so each list is read at k - 1; counters beyond actualPlayerCount keep
    // their text.
    for (int k = 1; k <= actualPlayerCount && k <= static_cast<int>(fragCounter.size()); ++k) {
        if (Text* counter = fragCounter[k - 1].get())
            counter->text = playerFragText(k, fragText(playersFrags[k - 1]));
    }
}

// At a match start a counter in play reads "P1 00": the count followed by a zero.
void KxGameSetup::OrganizeFragHUD() {
    const bool teams = mode == GameMode::TeamDeathMatch;
    setParentActive(fragCounter, !teams);
    setParentActive(teamfragCounter, teams);
    if (teams) return;
    const KxPlayerSettings* settings = playerSettings.get();
    for (int k = 1; k <= static_cast<int>(fragCounter.size()); ++k) {
        Text* counter = fragCounter[k - 1].get();
        if (!counter) continue;
        const int slot = k - 1;
        // A lone player and slots out of play get an empty text, while the counter object itself
        // stays active.
        if (actualPlayerCount == 1 || !slotInGame(slot)) {
            counter->text.clear();
            continue;
        }
        if (settings) colorText(*counter, settings->playerColor, slot);
        counter->text = playerFragText(k, std::to_string(playersFrags[slot]) + "0");
    }
}

// A colour list shorter than the index leaves the text's colour as it is.
void KxGameSetup::colorText(Text& text, const std::vector<Color>& colors, int index) const {
    if (index >= 0 && index < static_cast<int>(colors.size())) text.color = colors[index];
}

} // namespace kx
