/*
 * Hands the command line to the game and returns its exit code.
 */
#include "app/game_runner.h"

int main(int argc, char** argv) {
    return kx::runGame(argc, argv);
}
