#include "engine/audio/clip_synthesiser.h"

#include "engine/core/random.h"
#include "engine/core/state_hash.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace engine {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kMaxDetune = 0.06f;       // a variant's pitch shift, either way
constexpr float kAttackSeconds = 0.001f;  // a decaying layer's rise: no click at its start
constexpr float kFadeOutSeconds = 0.005f; // a one-shot's last ramp to 0: no click at its end

enum class Envelope {
    Decay, // full level after the attack, then down by a factor e every decaySeconds
    Swell, // rises and falls as half a sine over the rest of the clip
};

struct NoiseLayer {
    float gain;
    float cutoffHz; // one-pole low-pass
    float decaySeconds = 0.0f;
    Envelope envelope = Envelope::Decay;
    float startSeconds = 0.0f;
};

struct ToneLayer {
    float gain;
    float startHz;
    float endHz; // reached by an exponential glide with half the decay's time constant
    float decaySeconds = 0.0f;
    Envelope envelope = Envelope::Decay;
    float startSeconds = 0.0f;
};

// An engine note: harmonics k = 1..harmonics of a fundamental at amplitude 1/k, under a slow
// tremolo. Both rates are rounded to whole cycles of the clip, so that it repeats seamlessly.
struct LoopLayer {
    float fundamentalHz;
    int harmonics;
    float tremoloHz;
    float tremoloDepth; // 0..1
};

struct Recipe {
    float seconds;
    float peak; // the finished clip is scaled to this peak: the level of one sound against another
    std::vector<NoiseLayer> noise;
    std::vector<ToneLayer> tones;
    std::optional<LoopLayer> loop;
};

Recipe oneShot(float seconds, float peak, std::vector<NoiseLayer> noise, std::vector<ToneLayer> tones) {
    return {seconds, peak, std::move(noise), std::move(tones), std::nullopt};
}

Recipe engineLoop(float peak, LoopLayer loop) {
    return {1.0f, peak, {}, {}, loop};
}

Recipe recipeFor(SynthSound sound) {
    using enum Envelope;
    switch (sound) {
    case SynthSound::PistolShot:
        return oneShot(0.3f, 0.8f, {{1.0f, 5000.0f, 0.035f}}, {{0.6f, 220.0f, 70.0f, 0.06f}});
    case SynthSound::RifleShot:
        return oneShot(0.4f, 0.85f, {{1.0f, 7000.0f, 0.05f}}, {{0.5f, 160.0f, 55.0f, 0.08f}});
    case SynthSound::ShotgunShot:
        return oneShot(0.7f, 0.9f, {{1.0f, 3000.0f, 0.11f}}, {{0.7f, 110.0f, 45.0f, 0.14f}});
    case SynthSound::HeavyShot:
        return oneShot(1.2f, 0.95f, {{1.0f, 900.0f, 0.3f}, {0.35f, 4000.0f, 0.06f}},
                       {{0.9f, 75.0f, 30.0f, 0.35f}});
    case SynthSound::LaserShot:
        return oneShot(0.35f, 0.6f, {}, {{1.0f, 2200.0f, 300.0f, 0.12f}, {0.35f, 4400.0f, 600.0f, 0.1f}});
    case SynthSound::Explosion:
        return oneShot(2.0f, 0.95f, {{1.0f, 600.0f, 0.55f}, {0.4f, 5000.0f, 0.08f}},
                       {{0.8f, 55.0f, 28.0f, 0.6f}});
    case SynthSound::Footstep:
        return oneShot(0.15f, 0.5f, {{1.0f, 1400.0f, 0.022f}}, {{0.5f, 110.0f, 70.0f, 0.03f}});
    case SynthSound::ReloadClick:
        return oneShot(0.22f, 0.6f, {{1.0f, 8000.0f, 0.004f}, {0.8f, 8000.0f, 0.004f, Decay, 0.11f}},
                       {{0.6f, 2400.0f, 2000.0f, 0.01f}, {0.6f, 1800.0f, 1500.0f, 0.01f, Decay, 0.11f}});
    case SynthSound::Impact:
        return oneShot(0.25f, 0.8f, {{1.0f, 3500.0f, 0.03f}}, {{0.7f, 320.0f, 110.0f, 0.05f}});
    case SynthSound::UiClick:
        return oneShot(0.06f, 0.45f, {{0.2f, 6000.0f, 0.003f}}, {{1.0f, 1600.0f, 1400.0f, 0.012f}});
    case SynthSound::Whoosh:
        return oneShot(0.4f, 0.5f, {{1.0f, 1800.0f, 0.0f, Swell}}, {});
    case SynthSound::DoorSlide:
        return oneShot(1.0f, 0.6f, {{1.0f, 500.0f, 0.0f, Swell}}, {{0.4f, 70.0f, 70.0f, 0.0f, Swell}});
    case SynthSound::EngineIdle:
        return engineLoop(0.6f, {30.0f, 6, 6.0f, 0.3f});
    case SynthSound::EngineRunning:
        return engineLoop(0.7f, {55.0f, 8, 11.0f, 0.2f});
    }
    return recipeFor(SynthSound::Impact);
}

// `t` seconds into a layer that lasts `span` seconds.
float envelopeAt(Envelope envelope, float t, float decaySeconds, float span) {
    if (envelope == Envelope::Swell)
        return span > 0.0f ? static_cast<float>(std::sin(std::numbers::pi * std::min(t / span, 1.0f))) : 0.0f;
    return std::min(1.0f, t / kAttackSeconds) * std::exp(-t / decaySeconds);
}

// Where in a clip a layer starting at `startSeconds` begins, and how long it runs from there.
struct LayerSpan {
    size_t first;
    float seconds;
};
LayerSpan layerSpan(const std::vector<float>& out, int rate, float startSeconds) {
    const size_t first = std::min(out.size(), static_cast<size_t>(std::lround(startSeconds * rate)));
    return {first, static_cast<float>(out.size() - first) / static_cast<float>(rate)};
}

void addNoise(std::vector<float>& out, int rate, const NoiseLayer& layer, Random& random) {
    const float alpha =
        1.0f - std::exp(static_cast<float>(-kTwoPi) * layer.cutoffHz / static_cast<float>(rate));
    // A one-pole low-pass keeps alpha / (2 - alpha) of white noise's power: undone here, so a
    // layer's gain means the same whatever its cutoff.
    const float loudness = std::sqrt((2.0f - alpha) / alpha);
    const LayerSpan span = layerSpan(out, rate, layer.startSeconds);
    float filtered = 0.0f;
    for (size_t i = span.first; i < out.size(); ++i) {
        filtered += alpha * (random.range(-1.0f, 1.0f) - filtered);
        const float t = static_cast<float>(i - span.first) / static_cast<float>(rate);
        out[i] += layer.gain * loudness * envelopeAt(layer.envelope, t, layer.decaySeconds, span.seconds) *
                  filtered;
    }
}

void addTone(std::vector<float>& out, int rate, const ToneLayer& layer, float detune) {
    const LayerSpan span = layerSpan(out, rate, layer.startSeconds);
    const float glideSeconds = 0.5f * layer.decaySeconds;
    double phase = 0.0;
    for (size_t i = span.first; i < out.size(); ++i) {
        const float t = static_cast<float>(i - span.first) / static_cast<float>(rate);
        const float glide = glideSeconds > 0.0f ? std::exp(-t / glideSeconds) : 0.0f;
        const float hz = detune * (layer.endHz + (layer.startHz - layer.endHz) * glide);
        phase += kTwoPi * hz / rate;
        out[i] += layer.gain * envelopeAt(layer.envelope, t, layer.decaySeconds, span.seconds) *
                  static_cast<float>(std::sin(phase));
    }
}

void addLoop(std::vector<float>& out, int rate, const LoopLayer& layer, float detune) {
    const double n = static_cast<double>(out.size());
    const double seconds = n / rate;
    const double cycles = std::max(1.0, std::round(layer.fundamentalHz * detune * seconds));
    const double tremoloCycles = std::max(1.0, std::round(layer.tremoloHz * seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        const double along = static_cast<double>(i) / n; // 0..1 over the clip
        double note = 0.0;
        for (int k = 1; k <= layer.harmonics; ++k)
            note += std::sin(kTwoPi * k * cycles * along) / k;
        const double tremolo =
            1.0 - layer.tremoloDepth * 0.5 * (1.0 - std::cos(kTwoPi * tremoloCycles * along));
        out[i] += static_cast<float>(note * tremolo);
    }
}

void scaleToPeak(std::vector<float>& samples, float peak) {
    float loudest = 0.0f;
    for (float s : samples)
        loudest = std::max(loudest, std::abs(s));
    if (loudest <= 0.0f) return;
    for (float& s : samples)
        s *= peak / loudest;
}

void fadeOut(std::vector<float>& samples, int rate) {
    const size_t ramp = std::min(samples.size(), static_cast<size_t>(kFadeOutSeconds * rate));
    for (size_t i = 0; i < ramp; ++i)
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(ramp);
}

uint32_t variantOf(std::string_view clipName) {
    StateHash hash;
    hash.add(clipName);
    return static_cast<uint32_t>(hash.value() ^ (hash.value() >> 32));
}

} // namespace

SynthClip synthesiseClip(SynthSound sound, uint32_t variant, int sampleRate) {
    const Recipe recipe = recipeFor(sound);
    Random random(variant);
    const float detune = variant == 0 ? 1.0f : 1.0f + kMaxDetune * random.range(-1.0f, 1.0f);
    SynthClip clip;
    clip.sampleRate = sampleRate;
    clip.loops = recipe.loop.has_value();
    clip.samples.assign(static_cast<size_t>(std::lround(recipe.seconds * sampleRate)), 0.0f);
    for (const NoiseLayer& layer : recipe.noise)
        addNoise(clip.samples, sampleRate, layer, random);
    for (const ToneLayer& layer : recipe.tones)
        addTone(clip.samples, sampleRate, layer, detune);
    if (recipe.loop) addLoop(clip.samples, sampleRate, *recipe.loop, detune);
    scaleToPeak(clip.samples, recipe.peak);
    if (!clip.loops) fadeOut(clip.samples, sampleRate);
    return clip;
}

SynthClip synthesiseClip(std::string_view clipName, int sampleRate) {
    return synthesiseClip(synthSoundFor(clipName), variantOf(clipName), sampleRate);
}

} // namespace engine
