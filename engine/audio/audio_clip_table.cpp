/*
 * Describes the table's two fields for reflection, with defaultLength bounded below by 0.
 */
#include "engine/audio/audio_clip_table.h"

namespace engine {

void AudioClipTable::describe(TypeBuilder<AudioClipTable>& t) {
    t.field("defaultLength", &AudioClipTable::defaultLength, atLeast(0));
    t.field("lengths", &AudioClipTable::lengths);
}

} // namespace engine
