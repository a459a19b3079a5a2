#pragma once

// The digest of a run's whole state after a frame (the scene, the bodies and the gameplay), for
// comparing two runs: the same seed and input give the same digest, frame by frame.

#include <cstdint>
#include <string>

namespace engine {
class World;
}

namespace kx {

uint64_t worldHash(engine::World& world);
// Sixteen hexadecimal digits.
std::string worldHashText(engine::World& world);

} // namespace kx
