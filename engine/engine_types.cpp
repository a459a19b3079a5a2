#include "engine/engine_types.h"

#include "engine/scene/reflection.h"

namespace engine {

void registerEngineTypes() {
}

} // namespace engine
