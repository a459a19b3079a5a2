#pragma once

// Demo builds: pressing Escape asks the application to quit (see ApplicationQuit).

#include "engine/scene/component.h"

namespace kx {

class KxDemoControl : public engine::Reflect<KxDemoControl, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxDemoControl";
    static constexpr const char* kQuitKey = "Escape";

    void update() override;
};

} // namespace kx
