#include "engine/input/input_types.h"

#include "engine/scene/reflection.h"

namespace engine {

void registerInputTypes() {
}

} // namespace engine
