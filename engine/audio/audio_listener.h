#pragma once

// Where the world is heard from (usually on the main camera). Only the first active one
// counts; see AudioSystem::listener().

#include "engine/scene/component.h"

namespace engine {

class AudioListener : public Reflect<AudioListener, Component> {
public:
    static constexpr const char* kTypeName = "AudioListener";
};

} // namespace engine
