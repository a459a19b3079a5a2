/*
 * Registers the audio asset type and the two audio component types with reflection, one
 * registerType call for each.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_clip_table.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/reflection.h"

namespace engine {

void registerAudioTypes() {
    registerType<AudioClipTable>();
    registerType<AudioSource>();
    registerType<AudioListener>();
}

} // namespace engine
