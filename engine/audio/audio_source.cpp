/*
 * Works out from clock times what a source is playing, without touching sound data. play and
 * playOneShot turn a clip's length and the pitch of that moment into an end time, then report a
 * PlayedSound to the AudioSystem; clipSounding and isPlaying compare the stored end times with
 * now(). Those times stay as they were computed at the start, even if pitch changes later.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Below this |pitch| a clip is treated as never ending rather than dividing by ~0.
constexpr float kMinimumPitch = 1e-3f;
} // namespace

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume, between(0, 1));
    t.field("pitch", &AudioSource::pitch);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("spatialBlend", &AudioSource::spatialBlend, between(0, 1));
    t.field("mute", &AudioSource::mute);
}

double AudioSource::now() const {
    return world().time().unscaledTime;
}

// The sign of pitch is dropped, so a 2 s clip ends 4 s from now at pitch 0.5 and at -0.5 alike.
double AudioSource::endAfter(const std::string& clipName) const {
    float speed = std::abs(pitch);
    if (speed < kMinimumPitch) return std::numeric_limits<double>::infinity();
    return now() + world().system<AudioSystem>().clipLength(clipName) / speed;
}

// With an empty clip name nothing changes: a clip started earlier keeps its start and end times.
void AudioSource::play() {
    if (clip.empty()) return;
    clipPlaying_ = true;
    clipStart_ = now();
    clipEnd_ = endAfter(clip);
    world().system<AudioSystem>().sourceStarted(*this, clipSound());
}

PlayedSound AudioSource::clipSound() const {
    // This stamp is game time, while now() and the end times run on the unscaled clock, so the two
    // must not be compared.
    return {world().time().time,   objectRef(), object().name(), clip,
            effectiveVolume(1.0f), pitch,       false,           loop};
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (clipName.empty()) return;
    double end = endAfter(clipName);
    // Finished one-shots are dropped when the next one starts, which keeps the list short. An
    // infinite end, from a pitch near 0, stays until stop().
    std::erase_if(oneShotEnds_, [&](double e) { return e <= now(); });
    oneShotEnds_.push_back(end);
    world().system<AudioSystem>().sourceStarted(*this,
                                                {world().time().time, objectRef(), object().name(), clipName,
                                                 effectiveVolume(volumeScale), pitch, true, false});
}

void AudioSource::stop() {
    clipPlaying_ = false;
    oneShotEnds_.clear();
    // Nothing can be sounding before the first start created the system.
    if (AudioSystem* audio = world().findSystem<AudioSystem>()) audio->sourceStopped(*this);
}

bool AudioSource::clipSounding() const {
    // A looping clip ignores clipEnd_. If loop is switched off after that time has passed, the
    // clip counts as finished at once.
    return clipPlaying_ && (loop || now() < clipEnd_);
}

bool AudioSource::isPlaying() const {
    if (clipSounding()) return true;
    const double t = now();
    return std::any_of(oneShotEnds_.begin(), oneShotEnds_.end(), [&](double e) { return t < e; });
}

float AudioSource::playbackTime() const {
    if (!clipPlaying_) return 0.0f;
    // Position in the clip, not wall time: 3 s after the start at pitch 1.5 gives 4.5, which a
    // looping 2 s clip wraps to 0.5.
    double elapsed = (now() - clipStart_) * std::abs(pitch);
    if (loop) {
        float length = world().system<AudioSystem>().clipLength(clip);
        return length > 0.0f ? static_cast<float>(std::fmod(elapsed, static_cast<double>(length))) : 0.0f;
    }
    return now() < clipEnd_ ? static_cast<float>(elapsed) : 0.0f;
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
}

} // namespace engine
