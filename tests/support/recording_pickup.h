#pragma once

#include "engine/scene/component.h"

#include <vector>

namespace test {

// Answers the pickup message the way a pickup does, recording the taker's active slot.
class RecordingPickup : public engine::Reflect<RecordingPickup, engine::Component> {
public:
    static constexpr const char* kTypeName = "TestRecordingPickup";
    static void describe(engine::TypeBuilder<RecordingPickup>& t) {
        t.message("PickupObjectNow", &RecordingPickup::PickupObjectNow);
    }
    void PickupObjectNow(int activeWeapon) { received.push_back(activeWeapon); }
    std::vector<int> received;
};

} // namespace test
