#include "app/game_runner.h"

namespace kx {

int runGame(int, char**) { return 0; }

} // namespace kx
