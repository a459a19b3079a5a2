#include "engine/render/render_types.h"

#include "engine/scene/reflection.h"

namespace engine {

void registerRenderTypes() {
}

} // namespace engine
