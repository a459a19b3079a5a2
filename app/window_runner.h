#pragma once

#include "app/run_options.h"

#include <optional>

namespace kx {

// Runs the game in a window. Returns nothing when no window can be opened here (no display),
// so the caller can fall back to headless; otherwise the exit code.
std::optional<int> runWindowed(const RunOptions& options);

} // namespace kx
