/*
 * Registers InputMap with the reflection registry through a single registerType call.
 */
#include "engine/input/input_types.h"

#include "engine/input/input_map.h"
#include "engine/scene/reflection.h"

namespace engine {

void registerInputTypes() {
    registerType<InputMap>();
}

} // namespace engine
