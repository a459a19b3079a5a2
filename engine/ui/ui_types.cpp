#include "engine/ui/ui_types.h"

#include "engine/scene/reflection.h"

namespace engine {

void registerUiTypes() {
}

} // namespace engine
