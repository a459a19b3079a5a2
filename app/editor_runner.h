#pragma once

#include "app/run_options.h"

namespace kx {

// Opens `options.editScene` in the level editor: in a window when one can be opened (unless
// --headless), else headless, where only a scripted timeline (--input) or a frame limit makes
// sense. Returns the process exit code.
int runEditor(const RunOptions& options);

} // namespace kx
