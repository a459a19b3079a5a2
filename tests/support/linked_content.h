#pragma once

// A content folder for one test that sees the project's shipped content (templates, materials,
// animation, settings, scenes, the project file) through links and adds its own scenes and
// timelines beside them, so a test scene is played with the real templates but never ships.

#include "support/content_folder.h"
#include "support/test_world.h"

#include <filesystem>
#include <string>

namespace test {

class LinkedContent : public ContentFolder {
public:
    LinkedContent() {
        namespace fs = std::filesystem;
        const fs::path shipped(contentDir());
        const fs::path own(root());
        for (const auto& entry : fs::directory_iterator(shipped)) {
            if (entry.path().filename() != "scenes")
                fs::create_symlink(entry.path(), own / entry.path().filename());
        }
        // Shipped scenes one by one, so a test's own scene files can sit beside them.
        fs::create_directories(own / "scenes");
        for (const auto& scene : fs::directory_iterator(shipped / "scenes"))
            fs::create_symlink(scene.path(), own / "scenes" / scene.path().filename());
    }
    // The full path of `relative` inside this folder.
    std::string path(const std::string& relative) const { return root() + "/" + relative; }
};

} // namespace test
