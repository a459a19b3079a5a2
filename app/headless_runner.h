#pragma once

#include "app/run_options.h"

namespace kx {

// Runs the game without a window at a fixed frame time; returns the exit code.
int runHeadless(const RunOptions& options);

} // namespace kx
