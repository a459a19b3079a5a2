/*
 * Synthesises clips and checks the raw samples, with no audio device or world involved. A clip can
 * be asked for by sound kind and variant or by a name that selects the kind, and the tests cover
 * both ways. They hold the synthesiser to finite samples in range, repeatable output, clean ends
 * or loop joins, and a length that follows the sample rate.
 */
#include "engine/audio/clip_synthesiser.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using engine::SynthClip;
using engine::SynthSound;

namespace {

constexpr int kRate = 44100;

// Listed by hand: a sound added to the enum is not tested until it is added here too.
constexpr SynthSound kEverySound[] = {
    SynthSound::PistolShot, SynthSound::RifleShot,     SynthSound::ShotgunShot, SynthSound::HeavyShot,
    SynthSound::LaserShot,  SynthSound::Explosion,     SynthSound::Footstep,    SynthSound::ReloadClick,
    SynthSound::Impact,     SynthSound::UiClick,       SynthSound::Whoosh,      SynthSound::DoorSlide,
    SynthSound::EngineIdle, SynthSound::EngineRunning,
};

float peakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

// Gives the biggest difference between neighbouring samples, for instance 0.5 for 0, 0.5, 0.25.
// Counting starts at 1 because each sample is compared with the one before it, so fewer than two
// samples give 0.
float largestStep(const std::vector<float>& samples) {
    float step = 0.0f;
    for (size_t i = 1; i < samples.size(); ++i)
        step = std::max(step, std::abs(samples[i] - samples[i - 1]));
    return step;
}

TEST(ClipSynthesiserTest, EverySoundIsAudibleFiniteWithinRangeAndDeterministic) {
    for (SynthSound sound : kEverySound) {
        SCOPED_TRACE(engine::toString(sound));
        for (uint32_t variant : {0u, 7u}) {
            const SynthClip clip = engine::synthesiseClip(sound, variant, kRate);
            ASSERT_FALSE(clip.samples.empty());
            EXPECT_EQ(clip.sampleRate, kRate);
            EXPECT_TRUE(std::all_of(clip.samples.begin(), clip.samples.end(),
                                    [](float s) { return std::isfinite(s) && s >= -1.0f && s <= 1.0f; }));
            // A silent clip would pass the range check above, so a minimum peak is asked for as
            // well.
            EXPECT_GT(peakOf(clip.samples), 0.3f);
            // Compared sample for sample, so the synthesiser must not draw on a clock or on random
            // state carried over from earlier calls.
            EXPECT_EQ(engine::synthesiseClip(sound, variant, kRate).samples, clip.samples);
        }
    }
}

TEST(ClipSynthesiserTest, OneShotsEndSilentAndLoopsJoinWithoutAJump) {
    for (SynthSound sound : kEverySound) {
        SCOPED_TRACE(engine::toString(sound));
        const SynthClip clip = engine::synthesiseClip(sound, 3, kRate);
        // Only the two engine sounds may loop. This local does not hide the namespace, since the
        // name before :: is looked up among namespaces and types only.
        const bool engine = sound == SynthSound::EngineIdle || sound == SynthSound::EngineRunning;
        EXPECT_EQ(clip.loops, engine);
        if (clip.loops) {
            // Wrapping from the last sample to the first is no bigger a step than any inside.
            EXPECT_LE(std::abs(clip.samples.front() - clip.samples.back()), largestStep(clip.samples));
        } else {
            // Exactly zero, because a one-shot cut off at any other level would end in an audible
            // click.
            EXPECT_EQ(clip.samples.back(), 0.0f);
        }
    }
}

TEST(ClipSynthesiserTest, NamesOfOneKindDifferWhileEachNameRepeatsItself) {
    const SynthClip first = engine::synthesiseClip("footstep_1", kRate);
    const SynthClip second = engine::synthesiseClip("footstep_2", kRate);
    EXPECT_NE(first.samples, second.samples);
    EXPECT_EQ(engine::synthesiseClip("footstep_1", kRate).samples, first.samples);
    // The name picks the kind: a footstep is far shorter than an explosion.
    EXPECT_LT(first.samples.size() * 4, engine::synthesiseClip("big_explosion", kRate).samples.size());
}

TEST(ClipSynthesiserTest, ARateGivesItsNumberOfSamplesPerSecond) {
    const SynthClip slow = engine::synthesiseClip(SynthSound::EngineIdle, 0, 22050);
    const SynthClip fast = engine::synthesiseClip(SynthSound::EngineIdle, 0, 44100);
    EXPECT_EQ(slow.samples.size(), 22050u); // the engine loop lasts one second
    EXPECT_EQ(fast.samples.size(), 44100u);
}

} // namespace
