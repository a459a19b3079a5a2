/*
 * Plays sounds through AudioSource components and reads the results back from the AudioSystem,
 * which logs each play with its clip, source, volume and time. The fixture makes sources that stay
 * quiet until a test plays them, so the log can be compared entry by entry. How long a source
 * counts as playing comes from the clip length and pitch, measured in unscaled time, and the tests
 * step the world to just before and just after that end. Further tests cover activation, the
 * choice of listener and loading a source from content.
 */
#include "engine/audio/audio_clip_table.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/content/content_store.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    // playOnAwake is switched off so that the plays in the log come from the test's own calls;
    // tests about playing on activation add their component directly.
    AudioSource& source(const std::string& name) {
        auto* audio = world.object(name).addComponent<AudioSource>();
        audio->playOnAwake = false;
        return *audio;
    }
    AudioSystem& audio() { return world->system<AudioSystem>(); }

    test::TestWorld world{1, false};
};

TEST_F(AudioSourceTest, OneShotsAndPlaysAreLoggedInOrderWithTheirVolume) {
    AudioSource& weapon = source("Rifle");
    weapon.volume = 0.5f;
    AudioSource& feet = source("Feet");

    weapon.playOneShot("shot_01", 0.8f);
    // Three steps of 0.02 s put the next entries at 0.06 s, which shows that the log stamps the
    // moment of the call.
    world.step(3);
    feet.playOneShot("step_grass");
    weapon.clip = "reload";
    weapon.play();
    weapon.playOneShot(""); // no clip: nothing plays

    const std::vector<PlayedSound>& log = audio().log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].clip, "shot_01");
    EXPECT_EQ(log[0].sourceName, "Rifle");
    EXPECT_EQ(log[0].source.get(), &weapon.object());
    // The source volume and the one-shot scale multiply: 0.5 * 0.8 = 0.4. A plain play has no
    // scale of its own and is logged at the source's 0.5.
    EXPECT_FLOAT_EQ(log[0].volume, 0.4f);
    EXPECT_TRUE(log[0].oneShot);
    EXPECT_DOUBLE_EQ(log[0].time, 0.0);
    EXPECT_EQ(log[1].clip, "step_grass");
    EXPECT_FLOAT_EQ(log[1].volume, 1.0f);
    EXPECT_NEAR(log[1].time, 0.06, 1e-6);
    EXPECT_EQ(log[2].clip, "reload");
    EXPECT_FALSE(log[2].oneShot);
    EXPECT_FLOAT_EQ(log[2].volume, 0.5f);
    EXPECT_EQ(audio().playCount("shot_01"), 1);

    weapon.mute = true;
    weapon.playOneShot("shot_01");
    // A muted source still logs and counts its play, only at volume 0, so counts of plays do not
    // depend on muting.
    EXPECT_FLOAT_EQ(audio().log().back().volume, 0.0f);
    EXPECT_EQ(audio().playCount("shot_01"), 2);
}

TEST_F(AudioSourceTest, PlayingEndsAfterTheClipLengthOverPitch) {
    // The table is built in memory: "shot" lasts 0.3 s and a clip it does not list falls back to
    // defaultLength, 1 s.
    auto* table = static_cast<AudioClipTable*>(world->content().loadAssetFromJson(
        "audio/test_lengths.json",
        {{"version", 1}, {"type", "AudioClipTable"}, {"defaultLength", 1.0}, {"lengths", {{"shot", 0.3}}}},
        AudioClipTable::staticType()));
    ASSERT_NE(table, nullptr);
    audio().setClipTable(table);

    struct Case {
        const char* clip;
        float pitch;
        bool oneShot;
        float seconds; // expected length
    };
    // The expected time is length divided by pitch: "unlisted" at pitch 2 lasts 1.0 / 2 = 0.5 s,
    // and "shot" at pitch 0.5 lasts 0.3 / 0.5 = 0.6 s.
    const Case cases[] = {
        {"shot", 1.0f, true, 0.3f},      {"shot", 1.0f, false, 0.3f}, {"unlisted", 1.0f, true, 1.0f},
        {"unlisted", 2.0f, false, 0.5f}, {"shot", 0.5f, true, 0.6f},
    };
    for (const Case& c : cases) {
        AudioSource& s = source(c.clip);
        s.pitch = c.pitch;
        if (c.oneShot) {
            s.playOneShot(c.clip);
        } else {
            s.clip = c.clip;
            s.play();
        }
        // Stepping stops within 0.03 s of the expected end, where the sound must still play; three
        // more steps pass it. For 0.3 s that means checks at about 0.28 s and 0.34 s, so neither
        // lands on the end itself, where rounding could decide.
        double start = world->time().unscaledTime;
        while (world->time().unscaledTime - start < c.seconds - 0.03)
            world.step();
        EXPECT_TRUE(s.isPlaying()) << c.clip << " pitch " << c.pitch;
        world.step(3);
        EXPECT_FALSE(s.isPlaying()) << c.clip << " pitch " << c.pitch;
    }
}

TEST_F(AudioSourceTest, LoopKeepsPlayingUntilStoppedAndAPausedGameStillEndsSounds) {
    AudioSource& music = source("Music");
    music.clip = "theme";
    music.loop = true;
    music.play();
    world.run(3.0f);
    EXPECT_TRUE(music.isPlaying());
    music.stop();
    EXPECT_FALSE(music.isPlaying());

    AudioSource& menu = source("Menu");
    // Scaled time now stands still, so the click can only end if its length is counted in unscaled
    // time: still playing at 0.8 s, over by 1.1 s.
    world->time().timeScale = 0.0f;
    menu.playOneShot("click");
    world.step(40); // 0.8 s of real time
    EXPECT_TRUE(menu.isPlaying());
    world.step(15);
    EXPECT_FALSE(menu.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysOnActivationAndDeactivationStops) {
    SceneObject& door = world.object("Door");
    // The object is inactive before the source is added, so the clip can be set first and the
    // sound starts with the activation, not with addComponent.
    door.setActive(false);
    auto* s = door.addComponent<AudioSource>();
    s->clip = "door_open";
    EXPECT_EQ(audio().playCount("door_open"), 0);

    door.setActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(audio().playCount("door_open"), 1);
    door.setActive(false);
    EXPECT_FALSE(s->isPlaying());
    door.setActive(true);
    EXPECT_EQ(audio().playCount("door_open"), 2);

    world.object("Silent").addComponent<AudioSource>(); // no clip: plays nothing
    EXPECT_EQ(audio().log().size(), 2u);
}

TEST_F(AudioSourceTest, ListenerIsTheFirstActiveEnabledOne) {
    EXPECT_EQ(audio().listener(), nullptr);
    SceneObject& off = world.object("Off");
    // The disabled listener is added first, so taking simply the first one found would fail the
    // check below.
    off.addComponent<AudioListener>()->setEnabled(false);
    auto* on = world.object("Camera").addComponent<AudioListener>();
    EXPECT_EQ(audio().listener(), on);
}

TEST_F(AudioSourceTest, SourcesLoadFromContentFields) {
    // In nlohmann's braces a list of pairs that each start with a string becomes an object and
    // other lists become arrays; the extra braces around the component therefore make "components"
    // an array of one object.
    TemplateRef original =
        world->content().loadTemplateFromJson("templates/speaker.json", {{"version", 1},
                                                                         {"root",
                                                                          {{"name", "Speaker"},
                                                                           {"components",
                                                                            {{{"type", "AudioSource"},
                                                                              {"clip", "alarm"},
                                                                              {"volume", 0.25},
                                                                              {"loop", true},
                                                                              {"spatialBlend", 1.0},
                                                                              {"playOnAwake", true}}}}}}});
    ASSERT_TRUE(original);
    EXPECT_EQ(audio().log().size(), 0u); // templates never play
    // Instantiating makes a live copy, whose playOnAwake starts the alarm at once with the volume
    // and loop flag from the content.
    SceneObject* speaker = world->instantiate(original);
    auto* s = speaker->getComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->spatialBlend, 1.0f);
    ASSERT_EQ(audio().log().size(), 1u);
    EXPECT_EQ(audio().log()[0].clip, "alarm");
    EXPECT_FLOAT_EQ(audio().log()[0].volume, 0.25f);
    EXPECT_TRUE(audio().log()[0].loop);
}

} // namespace
