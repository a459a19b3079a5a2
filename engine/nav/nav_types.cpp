#include "engine/nav/nav_types.h"

#include "engine/scene/reflection.h"

namespace engine {

void registerNavigationTypes() {
}

} // namespace engine
