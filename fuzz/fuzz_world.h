#pragma once

// What every fuzz target shares: the engine and gameplay types registered once, the bytes read
// as JSON, and a fresh world over the real content folder for each input, so references from a
// mutated file to the shipped templates and assets resolve as they do in the game.

#include "engine/scene/world.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace fuzz {

// Frames stepped after a successful load, so creation, start and the first updates run; at the
// fixed step of 0.02 s this is a tenth of a second of game time.
constexpr int kFramesAfterLoad = 5;
constexpr float kFrameSeconds = 0.02f;

// The content folder (KX_CONTENT_DIR overrides the one compiled into the engine).
std::string contentDir();

// Registers every engine and gameplay type; cheap after the first call.
void registerTypes();

// The bytes as JSON, or nothing when they are not JSON at all: the in-memory loaders take a
// parsed document, and the parser is not what these targets exercise.
std::optional<nlohmann::json> parseJson(const uint8_t* data, size_t size);

// A world over `contentRoot` whose log neither prints nor keeps lines (millions of inputs).
std::unique_ptr<engine::World> makeWorld(const std::string& contentRoot);

void stepFrames(engine::World& world, int frames = kFramesAfterLoad);

// A private content folder for this process whose entries link to the real ones, except that
// "scenes" is empty and "templates" is a folder of links, so a mutated file can be written to
// `path` and read from disk by name (a template may then refer to itself). Removed at exit.
// Returns the folder; `path` is relative to it.
std::string writeIntoContentMirror(const std::string& path, const uint8_t* data, size_t size);

} // namespace fuzz
