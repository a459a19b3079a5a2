/*
 * Gives each ContentFolder object its own directory, which write fills and the destructor deletes
 * with everything in it. Worlds from makeWorld take that directory as their content root, so keep
 * the folder alive while they still load from it.
 */
#pragma once

// Content written to a fresh temporary folder per test, with a world reading from it.

#include "engine/engine_types.h"
#include "engine/scene/world.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace test {

class ContentFolder {
public:
    ContentFolder() {
        static int counter = 0;
        // The process id separates parallel runs and the counter separates folders within one run.
        root_ = std::filesystem::temp_directory_path() /
                ("kx_content_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~ContentFolder() { std::filesystem::remove_all(root_); }

    void write(const std::string& path, const std::string& text) const {
        std::filesystem::path full = root_ / path;
        std::filesystem::create_directories(full.parent_path());
        // The temporary stream closes at the end of this statement, so the text is written out
        // before write returns.
        std::ofstream(full) << text;
    }
    std::string root() const { return root_.string(); }

    std::unique_ptr<engine::World> makeWorld() const {
        engine::registerEngineTypes();
        auto world = std::make_unique<engine::World>(root(), 7);
        world->log().setConsoleEnabled(false);
        world->log().startCapture();
        return world;
    }

private:
    std::filesystem::path root_;
};

} // namespace test
