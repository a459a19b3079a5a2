#pragma once

// Shared by the editor's tests: every type content may name, and file reading.

#include "editor/edit_history.h"
#include "editor/scene_document.h"
#include "engine/engine_types.h"
#include "gameplay/gameplay_types.h"
#include "support/test_world.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace test {

inline void registerAllTypes() {
    engine::registerEngineTypes();
    registerGameplayTypes();
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Builds one edit from the document as it is (a case of a table of edits).
using EditBuilder =
    std::function<std::optional<kx::editor::Edit>(const kx::editor::SceneDocument&, std::string&)>;

// The first object of that name in the document (a test failure when there is none).
inline kx::editor::ObjectId named(const kx::editor::SceneDocument& document, const char* name) {
    std::optional<kx::editor::ObjectId> id = document.findByName(name);
    EXPECT_TRUE(id) << name;
    return id.value_or(kx::editor::ObjectId{});
}

// The shipped scene files, "Mission1.json" and so on, sorted.
inline std::vector<std::string> shippedSceneFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(contentDir() + "/scenes")) {
        if (entry.path().extension() == ".json") files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Test names may hold letters and digits only.
inline std::string sceneTestName(const std::string& file) {
    std::string name = std::filesystem::path(file).stem().string();
    name.erase(std::remove_if(name.begin(), name.end(),
                              [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
               name.end());
    return name;
}

} // namespace test
