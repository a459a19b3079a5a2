#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/openal_playback.h"
#include "engine/scene/scene_object.h"
#include "support/test_world.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using engine::AudioSource;
using engine::OpenAlPlayback;
using engine::Vec3;

namespace {

constexpr int kRate = 44100;
constexpr int kVoiceLimit = 4;

struct Loudness {
    float left = 0.0f; // root mean square per channel
    float right = 0.0f;
    float both() const { return std::sqrt(0.5f * (left * left + right * right)); }
};

// Plays into OpenAL Soft's loopback device: the library mixes into memory, no sound card needed.
// The listener sits at the origin facing +z (its right is +x); the distance model gives full
// volume up to 10 m and half at 20 m.
class OpenAlPlaybackTest : public testing::Test {
protected:
    void SetUp() override {
        if (!playback.openLoopback(kRate)) GTEST_SKIP() << "no OpenAL loopback device: " << playback.error();
        world->system<engine::AudioSystem>().setOutput(&playback);
        ears.addComponent<engine::AudioListener>();
    }

    AudioSource& sourceAt(const std::string& name, const Vec3& position, float spatialBlend = 1.0f) {
        engine::SceneObject& object = world.object(name);
        object.node().setPosition(position);
        auto* source = object.addComponent<AudioSource>();
        source->playOnAwake = false;
        source->spatialBlend = spatialBlend;
        return *source;
    }
    AudioSource& loopAt(const std::string& name, const Vec3& position,
                        const std::string& clip = "engine_running") {
        AudioSource& source = sourceAt(name, position);
        source.clip = clip;
        source.loop = true;
        return source;
    }

    // Steps one frame (the playback follows the world), then renders `seconds` of sound.
    Loudness listen(float seconds) {
        world.step();
        const std::vector<float> frames = playback.device().render(static_cast<int>(seconds * kRate));
        double left = 0.0, right = 0.0;
        for (size_t i = 0; i + 1 < frames.size(); i += 2) {
            left += frames[i] * frames[i];
            right += frames[i + 1] * frames[i + 1];
        }
        const double count = std::max<size_t>(1, frames.size() / 2);
        return {static_cast<float>(std::sqrt(left / count)), static_cast<float>(std::sqrt(right / count))};
    }

    std::vector<std::string> playingClips() const {
        std::vector<std::string> clips;
        for (const OpenAlPlayback::VoiceState& voice : playback.voices())
            if (voice.playing) clips.push_back(voice.clip);
        std::sort(clips.begin(), clips.end());
        return clips;
    }

    // Declared before the world, so that it outlives the world that plays into it.
    OpenAlPlayback playback{{.voiceLimit = kVoiceLimit, .referenceDistance = 10.0f, .maxDistance = 80.0f}};
    test::TestWorld world{1, false};
    engine::SceneObject& ears = world.object("Ears");
};

constexpr float kSilence = 1e-4f;

TEST_F(OpenAlPlaybackTest, APlayedSoundIsHeardAndEndsWithItsClip) {
    EXPECT_LT(listen(0.1f).both(), kSilence);
    AudioSource& gun = sourceAt("Gun", {0, 0, 5});
    gun.playOneShot("pistol_shot");
    EXPECT_GT(listen(0.1f).both(), 0.01f);
    EXPECT_EQ(playback.playingVoices(), 1);
    listen(0.5f); // the shot lasts 0.3 s
    EXPECT_LT(listen(0.1f).both(), kSilence);
    EXPECT_EQ(playback.playingVoices(), 0);
    EXPECT_EQ(world->system<engine::AudioSystem>().playCount("pistol_shot"), 1); // the log still records
}

TEST_F(OpenAlPlaybackTest, ASoundOnTheListenersRightIsLouderOnTheRight) {
    struct Case {
        float listenerYaw; // degrees about +y
        Vec3 source;
        bool louderRight;
    };
    const Case cases[] = {
        {0.0f, {5, 0, 0}, true},
        {0.0f, {-5, 0, 0}, false},
        {180.0f, {5, 0, 0}, false}, // turned round, +x is on the listener's left
        {90.0f, {0, 0, -5}, true},  // facing +x, -z is to the right
    };
    AudioSource& engine = loopAt("Engine", {0, 0, 0});
    engine.play();
    for (const Case& c : cases) {
        ears.node().setEulerAngles({0, c.listenerYaw, 0});
        engine.node().setPosition(c.source);
        listen(0.05f); // the library glides to a new pan
        const Loudness heard = listen(0.2f);
        SCOPED_TRACE(testing::Message() << "yaw " << c.listenerYaw << ", source x " << c.source.x);
        if (c.louderRight)
            EXPECT_GT(heard.right, 1.5f * heard.left);
        else
            EXPECT_GT(heard.left, 1.5f * heard.right);
    }
}

TEST_F(OpenAlPlaybackTest, AFartherSourceIsQuieterAsItsObjectMoves) {
    AudioSource& engine = loopAt("Engine", {0, 0, 10});
    engine.play();
    float previous = 0.0f;
    for (float distance : {40.0f, 20.0f, 10.0f, 5.0f}) {
        engine.node().setPosition({0, 0, distance});
        listen(0.05f);
        const float heard = listen(0.2f).both();
        if (previous > 0.0f && distance >= 10.0f) {
            // Inverse distance beyond the 10 m reference: half the distance, twice as loud.
            EXPECT_NEAR(heard / previous, 2.0f, 0.3f) << distance << " m";
        }
        if (distance < 10.0f) {
            EXPECT_NEAR(heard / previous, 1.0f, 0.1f) << "no louder within the reference";
        }
        previous = heard;
    }
}

TEST_F(OpenAlPlaybackTest, TheVoiceLimitTakesTheOldestOneShotAndKeepsLoops) {
    AudioSource& engine = loopAt("Engine", {0, 0, 5});
    engine.play();
    AudioSource& gun = sourceAt("Gun", {2, 0, 5});
    const std::string shots[] = {"shot_a", "shot_b", "shot_c", "shot_d", "shot_e"};
    for (const std::string& shot : shots)
        gun.playOneShot(shot);
    // Four voices: the loop and the three latest shots; the two oldest shots gave way.
    EXPECT_EQ(playback.playingVoices(), kVoiceLimit);
    EXPECT_EQ(playingClips(), (std::vector<std::string>{"engine_running", "shot_c", "shot_d", "shot_e"}));
    EXPECT_EQ(playback.droppedSounds(), 0);
    EXPECT_GT(listen(0.05f).both(), 0.01f);

    // Every voice looping: a new sound has nowhere to go and is dropped.
    gun.stop();
    for (int i = 0; i < kVoiceLimit - 1; ++i)
        loopAt("Loop" + std::to_string(i), {0, 0, 5}, "engine_idle").play();
    gun.playOneShot("shot_f");
    EXPECT_EQ(playback.droppedSounds(), 1);
    EXPECT_EQ(playingClips(),
              (std::vector<std::string>{"engine_idle", "engine_idle", "engine_idle", "engine_running"}));
    EXPECT_EQ(world->system<engine::AudioSystem>().playCount("shot_f"), 1); // logged all the same
}

TEST_F(OpenAlPlaybackTest, ALoopingSourceKeepsSoundingUntilStopped) {
    AudioSource& engine = loopAt("Engine", {0, 0, 5}, "engine_idle");
    engine.play();
    engine.play(); // restarts on the voice it has
    EXPECT_EQ(playback.playingVoices(), 1);
    for (int quarter = 0; quarter < 12; ++quarter) // three seconds of a one-second clip
        ASSERT_GT(listen(0.25f).both(), 0.01f) << "quarter " << quarter;
    engine.stop();
    listen(0.02f); // the library fades a stopped voice out
    EXPECT_LT(listen(0.2f).both(), kSilence);
    EXPECT_EQ(playback.playingVoices(), 0);
}

// A level's loops start on awake, before a window run attaches its sound output: attaching starts
// the clips still sounding, not the one-shots or the clips that have ended.
TEST_F(OpenAlPlaybackTest, AttachingTheOutputStartsTheClipsAlreadySounding) {
    engine::AudioSystem& audio = world->system<engine::AudioSystem>();
    audio.setOutput(nullptr);
    AudioSource& engine = loopAt("Engine", {0, 0, 5}, "engine_idle");
    engine.play();
    AudioSource& stopped = loopAt("Stopped", {0, 0, 5}, "engine_running");
    stopped.play();
    stopped.stop();
    sourceAt("Shot", {0, 0, 5}).playOneShot("explosion");
    world.step();
    EXPECT_EQ(playback.playingVoices(), 0) << "nothing reached the library yet";
    audio.setOutput(&playback);
    EXPECT_EQ(playingClips(), std::vector<std::string>{"engine_idle"});
    EXPECT_GT(listen(0.25f).both(), 0.01f);
}

TEST_F(OpenAlPlaybackTest, VoicesTakeTheirSourcesVolumePitchLoopAndPlace) {
    ears.node().setPosition({0, 0, -2});
    world.step(); // the listener is placed at the end of the frame
    AudioSource& tank = loopAt("Tank", {4, 0, 6});
    tank.volume = 0.5f;
    tank.pitch = 1.5f;
    tank.spatialBlend = 0.5f;
    tank.play();
    AudioSource& horn = sourceAt("Horn", {0, 0, 10}, 0.0f);
    horn.volume = 0.8f;
    horn.playOneShot("explosion", 0.5f);

    auto voiceOf = [&](const std::string& name) {
        for (const OpenAlPlayback::VoiceState& voice : playback.voices())
            if (voice.playing && voice.object.get() && voice.object->name() == name) return voice;
        return OpenAlPlayback::VoiceState{};
    };
    OpenAlPlayback::VoiceState voice = voiceOf("Tank");
    EXPECT_FLOAT_EQ(voice.gain, 0.5f);
    EXPECT_FLOAT_EQ(voice.pitch, 1.5f);
    EXPECT_TRUE(voice.looping);
    EXPECT_FALSE(voice.oneShot);
    EXPECT_NEAR(glm::distance(voice.position, Vec3(2, 0, 2)), 0.0f, 1e-5f); // halfway to the listener
    voice = voiceOf("Horn");
    EXPECT_FLOAT_EQ(voice.gain, 0.4f);
    EXPECT_FALSE(voice.looping);
    EXPECT_NEAR(glm::distance(voice.position, Vec3(0, 0, -2)), 0.0f, 1e-5f); // flat: on the listener

    // The own clip follows its source; a one-shot keeps what it started with.
    tank.mute = true;
    tank.pitch = 0.0f; // a clip that never ends: the library's slowest pitch, not an error
    tank.node().setPosition({8, 0, 6});
    horn.volume = 0.1f;
    world.step();
    voice = voiceOf("Tank");
    EXPECT_FLOAT_EQ(voice.gain, 0.0f);
    EXPECT_GT(voice.pitch, 0.0f);
    EXPECT_LT(voice.pitch, 0.01f);
    EXPECT_NEAR(glm::distance(voice.position, Vec3(4, 0, 2)), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(voiceOf("Horn").gain, 0.4f);

    // A source's voices end with it: a stopped one, a destroyed one.
    horn.stop();
    EXPECT_EQ(playingClips(), std::vector<std::string>{"engine_running"});
    world->destroy(tank.object());
    world.step();
    EXPECT_EQ(playback.playingVoices(), 0);
}

} // namespace
