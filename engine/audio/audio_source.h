#pragma once

// Plays sound clips (by name) at its node.
//
// `play()` starts the source's own clip from the beginning; `playOneShot` plays another clip
// once over whatever is playing, at volume x volumeScale. Every start is written to the
// AudioSystem's log. Playback runs on the unscaled clock (a paused game still finishes its
// sounds): a clip ends after its length / |pitch| seconds unless it loops. `isPlaying` is true
// while the clip or any one-shot is still sounding. Deactivating the object stops the source.

#include "engine/scene/component.h"

#include <string>
#include <vector>

namespace engine {

struct PlayedSound;

class AudioSource : public Reflect<AudioSource, Component> {
public:
    static constexpr const char* kTypeName = "AudioSource";
    static void describe(TypeBuilder<AudioSource>& t);

    std::string clip; // empty: no clip
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = true;   // plays `clip` each time the source becomes active and enabled
    float spatialBlend = 0.0f; // 0: flat (2D), 1: fully positioned in 3D
    bool mute = false;         // plays (and logs) at volume 0

    void play();
    void playOneShot(const std::string& clipName, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void stop();
    bool isPlaying() const;
    // Whether the source's own clip still sounds (one-shots left out), and that clip as a sound
    // starting now: what a sound output attached late starts.
    bool clipSounding() const;
    PlayedSound clipSound() const;
    // Seconds into the source's own clip, 0 when it is not playing.
    float playbackTime() const;

    void onEnable() override;
    void onDisable() override;

private:
    double now() const;
    float effectiveVolume(float scale) const { return mute ? 0.0f : volume * scale; }
    double endAfter(const std::string& clipName) const;

    bool clipPlaying_ = false;
    double clipStart_ = 0.0;
    double clipEnd_ = 0.0;
    std::vector<double> oneShotEnds_;
};

} // namespace engine
