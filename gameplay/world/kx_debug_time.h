#pragma once

// Debugging aid: while active it holds the world's time scale at TimeSpeed (0.5: half speed).
// It is the only writer of the time scale; removing it leaves the last value in place.

#include "engine/scene/component.h"

namespace kx {

class KxDebugTime : public engine::Reflect<KxDebugTime, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxDebugTime";
    static void describe(engine::TypeBuilder<KxDebugTime>& t);

    float TimeSpeed = 1.0f;

    void update() override;
};

} // namespace kx
