/*
 * Supplies the setup that fuzz targets share: type registration, parsing, a quiet world and fixed
 * steps. Targets that need a file on disk write it into a per-process mirror of the content folder
 * and open their world over that mirror.
 */
#include "fuzz/fuzz_world.h"

#include "engine/engine_types.h"
#include "gameplay/gameplay_types.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fuzz {

std::string contentDir() {
    if (const char* dir = std::getenv("KX_CONTENT_DIR")) return dir;
    return KX_DEFAULT_CONTENT_DIR;
}

void registerTypes() {
    // The static's initialiser does the work, so it runs once per process however many worlds are
    // made.
    static const bool registered = [] {
        engine::registerEngineTypes();
        registerGameplayTypes();
        return true;
    }();
    (void)registered;
}

std::optional<nlohmann::json> parseJson(const uint8_t* data, size_t size) {
    // With exceptions off, malformed input comes back as a discarded value instead of a throw.
    nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

std::unique_ptr<engine::World> makeWorld(const std::string& contentRoot) {
    registerTypes();
    auto world = std::make_unique<engine::World>(contentRoot, 1);
    world->log().setConsoleEnabled(false);
    return world;
}

namespace {

namespace fs = std::filesystem;

void linkEntries(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path name = entry.path().filename();
        if (name == "scenes") {
            fs::create_directories(to / name);
        } else if (name == "templates") {
            // Recursing makes a real folder here; with a link to the folder, a new file written
            // under it would land in the real content.
            linkEntries(entry.path(), to / name);
        } else {
            fs::create_symlink(entry.path(), to / name);
        }
    }
}

// Kept for the whole run (never freed) so the clean-up at exit can still read it.
const fs::path& contentMirror() {
    static const fs::path* mirror = [] {
        auto* folder =
            new fs::path(fs::temp_directory_path() / ("kx_fuzz_content_" + std::to_string(getpid())));
        // A folder left under this name by an earlier process must go first, because
        // create_symlink fails on an existing entry.
        fs::remove_all(*folder);
        // Made absolute because a relative link target would be resolved from the mirror, not from
        // the working directory.
        linkEntries(fs::absolute(contentDir()), *folder);
        std::atexit([] { fs::remove_all(contentMirror()); });
        return folder;
    }();
    return *mirror;
}

} // namespace

std::string writeIntoContentMirror(const std::string& path, const uint8_t* data, size_t size) {
    const fs::path& mirror = contentMirror();
    std::ofstream out(mirror / path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return mirror.string();
}

void stepFrames(engine::World& world, int frames) {
    for (int i = 0; i < frames; ++i)
        world.step(kFrameSeconds);
}

} // namespace fuzz
