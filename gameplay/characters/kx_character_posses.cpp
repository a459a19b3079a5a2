/*
 * Registers the character's player-or-AI mark as an enum field whose labels follow the
 * enumerators' order.
 */
#include "gameplay/characters/kx_character_posses.h"

namespace kx {

void KxCharacterPosses::describe(engine::TypeBuilder<KxCharacterPosses>& t) {
    t.enumField("charType", &KxCharacterPosses::charType, {"player", "AI"});
}

} // namespace kx
