#pragma once

namespace kx {

// Parses the command line and runs the game; returns the process exit code.
int runGame(int argc, char** argv);

} // namespace kx
