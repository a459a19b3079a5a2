/*
 * Logs the sounds that sources start and relays starts, stops and frame ends to the output, if one
 * is set. Sources report through sourceStarted and sourceStopped, and take from clipLength the
 * durations behind their end times. The log grows until clearLog is called.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_clip_table.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content_store.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float kDefaultClipLength = 1.0f;
} // namespace

AudioSystem::AudioSystem(World& world) : WorldSystem(world) {
    // The table is optional: without the file clipTable_ stays null and clipLength falls back to
    // the constant.
    if (world.content().exists(kClipTablePath))
        clipTable_ = world.content().asset<AudioClipTable>(kClipTablePath);
}

void AudioSystem::setOutput(AudioOutput* output) {
    output_ = output;
    if (!output_) return;
    // One-shots already under way are not handed over, and the clips started here are not logged a
    // second time.
    for (const AudioSource* source : world().findComponents<AudioSource>()) {
        if (source->clipSounding()) output_->soundStarted(*source, source->clipSound());
    }
}

int AudioSystem::playCount(std::string_view clip) const {
    return static_cast<int>(
        std::count_if(log_.begin(), log_.end(), [&](const PlayedSound& s) { return s.clip == clip; }));
}

void AudioSystem::sourceStarted(const AudioSource& source, PlayedSound sound) {
    log_.push_back(std::move(sound));
    // Passes the logged entry because sound has been moved from. The reference holds only until
    // the log next grows or is cleared.
    if (output_) output_->soundStarted(source, log_.back());
}

void AudioSystem::sourceStopped(const AudioSource& source) {
    if (output_) output_->sourceStopped(source);
}

void AudioSystem::endFrame() {
    if (output_) output_->followWorld(world());
}

float AudioSystem::clipLength(std::string_view clip) const {
    return clipTable_ ? clipTable_->length(clip) : kDefaultClipLength;
}

AudioListener* AudioSystem::listener() const {
    for (AudioListener* listener : world().findComponents<AudioListener>()) {
        // Objects that are templates are skipped even if their listener is enabled.
        if (listener->isActiveAndEnabled() && !listener->object().isTemplate()) return listener;
    }
    return nullptr;
}

} // namespace engine
