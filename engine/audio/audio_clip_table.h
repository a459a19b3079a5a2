#pragma once

// Lengths of the sound clips by name, in seconds. An optional content asset
// (AudioSystem::kClipTablePath):
//   {"version": 1, "type": "AudioClipTable", "defaultLength": 1, "lengths": {"shot_01": 0.4}}

#include "engine/content/asset.h"
#include "engine/render/property_table.h"

#include <string_view>

namespace engine {

class AudioClipTable : public Reflect<AudioClipTable, Asset> {
public:
    static constexpr const char* kTypeName = "AudioClipTable";
    static void describe(TypeBuilder<AudioClipTable>& t);

    float defaultLength = 1.0f;
    PropertyTable<float> lengths;

    float length(std::string_view clip) const { return lengths.get(clip, defaultLength); }
};

} // namespace engine
