#include "engine/anim/anim_types.h"

#include "engine/scene/reflection.h"

namespace engine {

void registerAnimationTypes() {
}

} // namespace engine
