#pragma once

namespace engine {

// Registers this folder's component and asset types by name.
void registerUiTypes();

} // namespace engine
