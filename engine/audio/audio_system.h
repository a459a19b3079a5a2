#pragma once

// The sound side of a world. It records every sound started, in order, so that tests and
// tools can read what was heard. Without an output (the default, and always headless and in
// tests) that is all it does; a window run sets an AudioOutput that plays the same sounds.

#include "engine/scene/object_ref.h"
#include "engine/scene/world_system.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClipTable;
class AudioListener;
class AudioOutput;
class AudioSource;

// One sound started by an AudioSource.
struct PlayedSound {
    double time = 0.0; // game time when it started
    ObjectRef source;  // the object of the source (empty once destroyed)
    std::string sourceName;
    std::string clip;
    float volume = 1.0f; // the source's volume times the one-shot scale
    float pitch = 1.0f;
    bool oneShot = false;
    bool loop = false;
};

class AudioSystem : public WorldSystem {
public:
    // Loaded on creation when the content folder has it.
    static constexpr const char* kClipTablePath = "audio/clip_lengths.json";

    explicit AudioSystem(World& world);

    const std::vector<PlayedSound>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    // Sounds of `clip` in the log.
    int playCount(std::string_view clip) const;
    // What AudioSource reports: a start is logged, then passed to the output; a stop only
    // reaches the output (the log keeps starts).
    void sourceStarted(const AudioSource& source, PlayedSound sound);
    void sourceStopped(const AudioSource& source);
    // Null: silent. The output must outlive the world or be unset before it goes. The clips
    // already sounding when an output attaches (a level's loops played on awake) start on it.
    void setOutput(AudioOutput* output);
    // The output follows the frame's final poses.
    void endFrame() override;

    // Seconds; 1 s for a clip the table does not list (or without a table).
    float clipLength(std::string_view clip) const;
    void setClipTable(const AudioClipTable* table) { clipTable_ = table; }

    // The first enabled listener on an active object, or null.
    AudioListener* listener() const;

private:
    std::vector<PlayedSound> log_;
    const AudioClipTable* clipTable_ = nullptr; // non-owning: the content store keeps assets
    AudioOutput* output_ = nullptr;             // non-owning: the window run keeps the device
};

} // namespace engine
