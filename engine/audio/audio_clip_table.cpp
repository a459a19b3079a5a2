#include "engine/audio/audio_clip_table.h"

namespace engine {

void AudioClipTable::describe(TypeBuilder<AudioClipTable>& t) {
    t.field("defaultLength", &AudioClipTable::defaultLength);
    t.field("lengths", &AudioClipTable::lengths);
}

} // namespace engine
