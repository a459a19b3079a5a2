#include "engine/physics/physics_types.h"

#include "engine/scene/reflection.h"

namespace engine {

void registerPhysicsTypes() {
}

} // namespace engine
