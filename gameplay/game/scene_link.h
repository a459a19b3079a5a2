#pragma once

// A button's way to another screen of the game: "OpenScene" loads `scene` (a name of the build
// list) in the background, as the menus load their levels. A scene outside the build list is
// refused with one warning and the current screen stays.

#include "engine/scene/component.h"

#include <string>

namespace kx {

class SceneLink : public engine::Reflect<SceneLink, engine::Component> {
public:
    static constexpr const char* kTypeName = "SceneLink";
    static void describe(engine::TypeBuilder<SceneLink>& t);

    std::string scene;

    void OpenScene();
};

} // namespace kx
