#pragma once

// The window runs' sound: plays what a world's AudioSources start on an OpenAL Soft device. The
// library does the listener, distance attenuation, panning and mixing; this class maps our
// sources onto a fixed pool of the library's sources ("voices") and keeps them following the
// world each frame:
//   listener      the AudioListener's world position and facing
//   voice         position = the source object's, drawn toward the listener by 1 - spatialBlend
//                 (a flat sound sits on the listener: centred, unattenuated); gain, pitch and
//                 looping from the source (its own clip keeps following them; a one-shot keeps
//                 those it started with); a voice ends with its source (stopped, deactivated or
//                 destroyed, as AudioSource stops)
//   clips         synthesised by name (clip_synthesiser.h) and uploaded once; the content's
//                 names at open, any other on first use
//   voice limit   options.voiceLimit voices; when every one is busy a new sound takes the one
//                 that started earliest among those not looping, and is dropped when all loop
//                 (why: takeVoice() in the .cpp)
// Usage: open() (or openLoopback()), then AudioSystem::setOutput(&playback). It must outlive
// the world or be unset first.

#include "engine/audio/audio_output.h"
#include "engine/core/math.h"
#include "engine/platform/openal_device.h"
#include "engine/scene/object_ref.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct PlaybackOptions {
    int voiceLimit = 32; // library sources made at open [Limit: >= 1]
    // Metres: full volume up to the reference distance (about the top-down camera's height over
    // the player, so the player's own sounds are not attenuated), half at twice it, and no
    // quieter beyond the max distance (inverse distance, clamped).
    float referenceDistance = 20.0f;
    float maxDistance = 120.0f;
    int clipSampleRate = 44100; // the synthesised clips' rate (the library resamples)
};

class OpenAlPlayback : public AudioOutput {
public:
    explicit OpenAlPlayback(PlaybackOptions options = {});
    ~OpenAlPlayback() override;
    OpenAlPlayback(const OpenAlPlayback&) = delete;
    OpenAlPlayback& operator=(const OpenAlPlayback&) = delete;

    // The system's output; false (see error()) when none can be opened.
    bool open();
    // A loopback device rendering into memory (device().render); false when unavailable.
    bool openLoopback(int sampleRate);
    bool isOpen() const { return device_.isOpen(); }
    const std::string& error() const { return error_.empty() ? device_.error() : error_; }
    OpenAlDevice& device() { return device_; }

    void soundStarted(const AudioSource& source, const PlayedSound& sound) override;
    void sourceStopped(const AudioSource& source) override;
    void followWorld(World& world) override;

    // What one voice plays, as the library holds it (positions in world space).
    struct VoiceState {
        std::string clip;
        ObjectRef object; // the object of the source that started it
        bool playing = false;
        bool oneShot = false;
        bool looping = false;
        float gain = 0.0f;
        float pitch = 0.0f;
        Vec3 position;
    };
    std::vector<VoiceState> voices() const;
    int playingVoices() const;
    // Sounds that found no voice (every voice playing a loop).
    int droppedSounds() const { return droppedSounds_; }

private:
    struct Voice {
        unsigned source = 0;          // the library's source name
        Ref<const AudioSource> owner; // empty once the source is gone
        ObjectRef object;
        std::string clip;
        bool oneShot = false;
        uint64_t startOrder = 0;
    };

    bool createVoices();
    void release();
    bool isPlaying(const Voice& voice) const;
    bool isLooping(const Voice& voice) const;
    Voice* takeVoice(const AudioSource& source, bool oneShot);
    unsigned bufferFor(const std::string& clip);
    void placeVoice(const Voice& voice, const AudioSource& source);
    void followListener(World& world);

    PlaybackOptions options_;
    OpenAlDevice device_;
    std::string error_; // what failed after the device opened
    std::vector<Voice> voices_;
    std::unordered_map<std::string, unsigned> buffers_; // clip name -> the library's buffer
    Vec3 listenerPosition_;
    uint64_t nextStartOrder_ = 1;
    int droppedSounds_ = 0;
};

} // namespace engine
