#pragma once

// The title screen of the keyboard and pad flow: any player's start button opens the scene at
// build index 1 (the main menu). A tap on the title's on-screen button calls LoadMenu.

#include "engine/scene/component.h"

namespace kx {

class KXDemoLoad : public engine::Reflect<KXDemoLoad, engine::Component> {
public:
    static constexpr const char* kTypeName = "KXDemoLoad";
    static void describe(engine::TypeBuilder<KXDemoLoad>& t);

    static constexpr int kMenuSceneIndex = 1;

    void LoadMenu();

    void update() override;
};

} // namespace kx
