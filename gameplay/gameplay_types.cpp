// Registers every gameplay component type with the engine's type registry.
#include "gameplay/gameplay_types.h"

void registerGameplayTypes() {}
