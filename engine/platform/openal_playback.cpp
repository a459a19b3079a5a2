#include "engine/platform/openal_playback.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_synthesiser.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

#include <AL/al.h>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// The library's pitch must be positive; a pitch of ~0 (a clip that never ends) plays this slow.
constexpr float kLowestPitch = 1e-3f;

// Our world is left-handed (x right, y up, z forward); the library's is right-handed with the
// same x and y, so z flips on the way in, and again on the way out.
Vec3 flipHandedness(const Vec3& v) {
    return {v.x, v.y, -v.z};
}

float libraryPitch(float pitch) {
    return std::max(std::abs(pitch), kLowestPitch);
}

std::vector<int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    return pcm;
}

} // namespace

OpenAlPlayback::OpenAlPlayback(PlaybackOptions options) : options_(options) {}

OpenAlPlayback::~OpenAlPlayback() {
    release();
}

bool OpenAlPlayback::open() {
    release();
    return device_.openDefault() && createVoices();
}

bool OpenAlPlayback::openLoopback(int sampleRate) {
    release();
    return device_.openLoopback(sampleRate) && createVoices();
}

bool OpenAlPlayback::createVoices() {
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alGetError();
    // The library may give fewer sources than asked for; the pool is what it gave.
    for (int i = 0; i < options_.voiceLimit; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        alSourcef(source, AL_REFERENCE_DISTANCE, options_.referenceDistance);
        alSourcef(source, AL_MAX_DISTANCE, options_.maxDistance);
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
        Voice voice;
        voice.source = source;
        voices_.push_back(std::move(voice));
    }
    if (voices_.empty()) {
        device_.close();
        error_ = "the audio device gives no OpenAL sources";
        return false;
    }
    for (std::string_view clip : contentClipNames())
        bufferFor(std::string(clip));
    return true;
}

void OpenAlPlayback::release() {
    error_.clear();
    if (!device_.isOpen()) return;
    for (const Voice& voice : voices_) {
        alSourceStop(voice.source);
        alDeleteSources(1, &voice.source);
    }
    for (const auto& [clip, buffer] : buffers_)
        alDeleteBuffers(1, &buffer);
    voices_.clear();
    buffers_.clear();
    device_.close();
}

unsigned OpenAlPlayback::bufferFor(const std::string& clip) {
    auto it = buffers_.find(clip);
    if (it != buffers_.end()) return it->second;
    const SynthClip synthesised = synthesiseClip(clip, options_.clipSampleRate);
    const std::vector<int16_t> pcm = toPcm16(synthesised.samples);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 synthesised.sampleRate);
    buffers_.emplace(clip, buffer);
    return buffer;
}

bool OpenAlPlayback::isPlaying(const Voice& voice) const {
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

bool OpenAlPlayback::isLooping(const Voice& voice) const {
    ALint looping = AL_FALSE;
    alGetSourcei(voice.source, AL_LOOPING, &looping);
    return looping == AL_TRUE;
}

// A source's own clip restarts on the voice it already has. Otherwise a free voice; when all
// are busy, the one that started earliest among those not looping: the game's sounds are short
// and decay, so the oldest is the one nearest its end and the least missed, while a loop (an
// engine) would fall silent for good. When every voice loops the new sound is dropped.
OpenAlPlayback::Voice* OpenAlPlayback::takeVoice(const AudioSource& source, bool oneShot) {
    const Ref<const AudioSource> owner(&source);
    if (!oneShot) {
        auto own = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
            return !v.oneShot && v.owner == owner && isPlaying(v);
        });
        if (own != voices_.end()) return &*own;
    }
    auto free = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return !isPlaying(v); });
    if (free != voices_.end()) return &*free;
    Voice* oldest = nullptr;
    for (Voice& voice : voices_) {
        if (!isLooping(voice) && (!oldest || voice.startOrder < oldest->startOrder)) oldest = &voice;
    }
    return oldest;
}

void OpenAlPlayback::soundStarted(const AudioSource& source, const PlayedSound& sound) {
    if (!isOpen()) return;
    Voice* voice = takeVoice(source, sound.oneShot);
    if (!voice) {
        ++droppedSounds_;
        return;
    }
    alSourceStop(voice->source);
    alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(bufferFor(sound.clip)));
    alSourcef(voice->source, AL_GAIN, sound.volume);
    alSourcef(voice->source, AL_PITCH, libraryPitch(sound.pitch));
    alSourcei(voice->source, AL_LOOPING, sound.loop ? AL_TRUE : AL_FALSE);
    voice->owner = &source;
    voice->object = sound.source;
    voice->clip = sound.clip;
    voice->oneShot = sound.oneShot;
    voice->startOrder = nextStartOrder_++;
    placeVoice(*voice, source);
    alSourcePlay(voice->source);
}

void OpenAlPlayback::sourceStopped(const AudioSource& source) {
    const Ref<const AudioSource> owner(&source);
    for (Voice& voice : voices_) {
        if (voice.owner != owner) continue;
        alSourceStop(voice.source);
        voice.owner.reset();
    }
}

void OpenAlPlayback::placeVoice(const Voice& voice, const AudioSource& source) {
    const Vec3 p = flipHandedness(lerp(listenerPosition_, source.node().position(), source.spatialBlend));
    alSource3f(voice.source, AL_POSITION, p.x, p.y, p.z);
}

void OpenAlPlayback::followListener(World& world) {
    const AudioListener* listener = world.system<AudioSystem>().listener();
    if (!listener) return; // the last pose holds
    const Node& node = listener->node();
    listenerPosition_ = node.position();
    const Vec3 p = flipHandedness(listenerPosition_);
    const Vec3 at = flipHandedness(node.forward());
    const Vec3 up = flipHandedness(node.up());
    const float orientation[] = {at.x, at.y, at.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlPlayback::followWorld(World& world) {
    if (!isOpen()) return;
    followListener(world);
    for (Voice& voice : voices_) {
        if (!isPlaying(voice)) {
            voice.owner.reset();
            continue;
        }
        const AudioSource* source = voice.owner.get();
        if (!source) { // a source stops its voices as it goes: this is only a safeguard
            alSourceStop(voice.source);
            continue;
        }
        if (!voice.oneShot) {
            alSourcef(voice.source, AL_GAIN, source->mute ? 0.0f : source->volume);
            alSourcef(voice.source, AL_PITCH, libraryPitch(source->pitch));
            alSourcei(voice.source, AL_LOOPING, source->loop ? AL_TRUE : AL_FALSE);
        }
        placeVoice(voice, *source);
    }
}

std::vector<OpenAlPlayback::VoiceState> OpenAlPlayback::voices() const {
    std::vector<VoiceState> states;
    for (const Voice& voice : voices_) {
        VoiceState state;
        state.clip = voice.clip;
        state.object = voice.object;
        state.playing = isPlaying(voice);
        state.oneShot = voice.oneShot;
        state.looping = isLooping(voice);
        alGetSourcef(voice.source, AL_GAIN, &state.gain);
        alGetSourcef(voice.source, AL_PITCH, &state.pitch);
        Vec3 p;
        alGetSource3f(voice.source, AL_POSITION, &p.x, &p.y, &p.z);
        state.position = flipHandedness(p);
        states.push_back(std::move(state));
    }
    return states;
}

int OpenAlPlayback::playingVoices() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return isPlaying(v); }));
}

} // namespace engine
