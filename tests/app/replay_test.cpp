// Runs agree on the digest of their state frame by frame when seed and input agree, and a
// recorded session replays to the state it was recorded in.

#include "app/game_session.h"
#include "app/session_recording.h"
#include "app/world_hash.h"
#include "engine/content/scene_manager.h"
#include "engine/input/input_system.h"
#include "engine/input/recording_input_source.h"
#include "engine/input/scripted_input_source.h"
#include "support/test_world.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace {

using kx::GameSession;
using kx::RunOptions;

// Two calls differ only in the seed, so when their digests differ the seed is the cause.
RunOptions survivalRun(unsigned seed) {
    RunOptions options;
    options.contentDir = test::contentDir();
    options.scene = "Survival";
    options.inputPath = test::contentDir() + "/input/survival.json";
    options.seed = seed;
    return options;
}

// The digests after the given frames of a run.
std::map<long, uint64_t> digests(const RunOptions& options, const std::vector<long>& frames) {
    // Each call plays a session of its own from the start, so two calls with equal options are two
    // separate runs to compare.
    GameSession session;
    std::string error;
    // EXPECT, because an ASSERT returns without a value and does not compile in a function that
    // returns a map.
    EXPECT_TRUE(session.start(options, error)) << error;
    session.world().log().setConsoleEnabled(false);
    std::map<long, uint64_t> out;
    // The frames have to ascend, because the session only steps forward. With {600, 36000} the
    // second round goes on from frame 600; in the other order the loop for 600 would not step at
    // all and the state of frame 36000 would be stored under 600.
    for (long frame : frames) {
        while (session.world().frame() < frame)
            session.step(1.0f / 60.0f);
        out[frame] = kx::worldHash(session.world());
    }
    return out;
}

// The two callers pass different names, so neither overwrites the other's file when the tests run
// side by side. Each removes its file at its end.
std::string tempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

TEST(Replay, TheSameSeedAndTimelineGiveTheSameStateForTenMinutes) {
    // At 60 frames a second, 600 frames are ten seconds and 36000 are ten minutes.
    const std::vector<long> frames = {600, 36000};
    const std::map<long, uint64_t> first = digests(survivalRun(1), frames);
    EXPECT_EQ(digests(survivalRun(1), frames), first);
    // Ten seconds are enough to tell the seeds apart. Without this check a digest that ignored the
    // state would pass the comparison above.
    EXPECT_NE(digests(survivalRun(2), {600}).at(600), first.at(600)) << "another seed, another run";
}

// A session played at uneven frame times (as a window plays) is recorded through the recording
// source and replayed by the runner from the file: the same state after every recorded frame.
TEST(Replay, ARecordedSessionReplaysToItsState) {
    // The four times repeat, about 0.085 s a round, so the 900 frames are 225 rounds and play
    // roughly 19 s of the mission.
    const float frameTimes[] = {1.0f / 60.0f, 1.0f / 45.0f, 1.0f / 30.0f, 0.013f};
    kx::SessionRecording recording;
    // The recording and its digest are declared outside the block because they outlive the first
    // session, which ends before the replay starts.
    uint64_t recordedDigest = 0;
    {
        RunOptions options;
        options.contentDir = test::contentDir();
        options.scene = "Mission1";
        options.seed = 5;
        GameSession session;
        std::string error;
        ASSERT_TRUE(session.start(options, error)) << error;
        session.world().log().setConsoleEnabled(false);
        auto played = engine::ScriptedInputSource::load(test::contentDir() + "/input/mission1.json", error);
        ASSERT_TRUE(played) << error;
        // The recorder wraps the timeline's source and belongs to the input system from here on,
        // so this reference is good only while the session lives. It is put in place before the
        // first step, so no frame is played without it.
        auto& recorder = session.world().system<engine::InputSystem>().setSource(
            std::make_unique<engine::RecordingInputSource>(std::move(played)));
        for (int frame = 0; frame < 900; ++frame) {
            recording.frameSeconds.push_back(frameTimes[frame % 4]);
            session.step(recording.frameSeconds.back());
        }
        // Scene and seed go into the file because the replay below is not given them in its
        // options.
        recording.scene = "Mission1";
        recording.seed = 5;
        recording.events = recorder.events();
        recordedDigest = kx::worldHash(session.world());
        // A recording with hardly any input would replay correctly without proving that events are
        // played back.
        ASSERT_GT(recording.events.size(), 4u);
    }
    const std::string path = tempPath("kx_replay_test_recording.json");
    std::string error;
    ASSERT_TRUE(recording.write(path, error)) << error;

    // Only the content directory and the file are set; the scene has to come from the recording,
    // which the check of the active scene confirms.
    RunOptions replay;
    replay.contentDir = test::contentDir();
    replay.inputPath = path;
    GameSession session;
    ASSERT_TRUE(session.start(replay, error)) << error;
    session.world().log().setConsoleEnabled(false);
    EXPECT_EQ(session.world().scenes().activeSceneName(), "Mission1");
    const std::vector<float>& times = session.recordedFrameSeconds();
    ASSERT_EQ(times.size(), 900u);
    // Stepping by a fixed 1/60 s would play a different run; the uneven times from the file are
    // part of what is replayed.
    for (float seconds : times)
        session.step(seconds);
    EXPECT_EQ(kx::worldHash(session.world()), recordedDigest);
    std::filesystem::remove(path);
}

// A replay refuses what would make it another run, and a broken start is named by its key.
TEST(Replay, RefusesAnotherRunAndABrokenStart) {
    // The message is a piece of the expected error, so an entry may stop early, as "players:
    // expected" does. Some entries set an option against the file (seed 6 against 5), the others
    // break the file itself (5 bots where 4 are the most).
    struct Case {
        const char* file;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {R"({"version": 1, "scene": "Mission1", "seed": 5, "events": []})",
         {"--seed", "6"},
         "--seed 6: the recording was made with seed 5"},
        {R"({"version": 1, "scene": "Mission1", "seed": 5, "events": []})",
         {"--scene", "Training"},
         "--scene Training: the recording starts in Mission1"},
        {R"({"version": 2, "scene": "Mission1", "seed": 5, "events": []})",
         {},
         "version: expected a whole number from 1 to 1"},
        {R"({"version": 1, "seed": 5, "events": []})", {}, "scene: expected the name of the scene"},
        {R"({"version": 1, "scene": "Mission1", "seed": -1, "events": []})",
         {},
         "seed: expected a whole number"},
        {R"({"version": 1, "scene": "Mission1", "seed": 5, "players": 9, "events": []})",
         {},
         "players: expected"},
        {R"({"version": 1, "scene": "Mission1", "seed": 5, "bots": 1, "events": []})",
         {"--bots", "2"},
         "--bots 2: the recording was made with 1 bots"},
        {R"({"version": 1, "scene": "Mission1", "seed": 5, "bots": 5, "events": []})",
         {},
         "bots: expected a whole number from 0 to 4"},
        {R"({"version": 1, "scene": "Mission1", "seed": 5, "screen": [0, 720], "events": []})",
         {},
         "screen: expected"},
        {R"({"version": 1, "scene": "Mission1", "seed": 5, "events": [], "notes": ""})",
         {},
         "notes: not a key"},
    };
    const std::string path = tempPath("kx_replay_test_broken.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the session reads it. Opening it again for the next case replaces the old text.
        std::ofstream(path) << c.file;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--input", path});
        std::string error;
        std::optional<RunOptions> options = kx::parseRunOptions(args, error);
        // Parsing has to succeed even for the conflicting cases: "--seed 6" is a valid option, and
        // the conflict shows only when start reads the file.
        ASSERT_TRUE(options) << error;
        options->contentDir = test::contentDir();
        GameSession session;
        EXPECT_FALSE(session.start(*options, error));
        // A match of rfind at position 0 means that the error begins with the file's path; the
        // case's message may follow anywhere after it.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::filesystem::remove(path);
}

} // namespace
