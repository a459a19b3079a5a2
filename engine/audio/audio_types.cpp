#include "engine/audio/audio_types.h"

#include "engine/scene/reflection.h"

namespace engine {

void registerAudioTypes() {
}

} // namespace engine
