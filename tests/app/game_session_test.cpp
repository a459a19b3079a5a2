/*
 * Checks the way from command line to finished run: an argument list is parsed into run options,
 * and a session started with such options is stepped frame by frame until it reports itself
 * finished. Parsing and starting report failure the same way, by a false result and a message in
 * the caller's error string. The session tests fill the options directly, so they don't depend on
 * the parser.
 */
#include "app/game_session.h"
#include "support/test_world.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

TEST(RunOptionsTest, ParsesTheOptionsAUserTypes) {
    std::string error;
    auto options = kx::parseRunOptions({"--scene", "Mission1", "--frames", "120", "--seed", "9", "--dt",
                                        "0.02", "--headless", "--trace", "t.jsonl"},
                                       error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->scene, "Mission1");
    EXPECT_EQ(options->frames, 120);
    EXPECT_EQ(options->seed, 9u);
    EXPECT_FLOAT_EQ(options->frameSeconds, 0.02f);
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->tracePath, "t.jsonl");
}

TEST(RunOptionsTest, RejectsBadInputWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        // Matched as a substring, so the wording around it may change. "ten" fails as no number at
        // all, while "0" is a number but below the least frame time.
        const char* fragment;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "expected a number"},
        {{"--dt", "0"}, "expected a number of at least"},
        {{"--teleport"}, "unknown option \"--teleport\""},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier one can't satisfy the search.
        std::string error;
        EXPECT_FALSE(kx::parseRunOptions(c.args, error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

TEST(GameSessionTest, RunsTheSampleSceneAndTracesIt) {
    const std::string trace = (std::filesystem::temp_directory_path() / "kx_session_trace.jsonl").string();
    kx::RunOptions options;
    options.contentDir = test::contentDir();
    options.frames = 30;
    options.tracePath = trace;
    kx::GameSession session;
    std::string error;
    ASSERT_TRUE(session.start(options, error)) << error;
    session.world().log().setConsoleEnabled(false);
    // The options hold the limit and the session the progress: with frames at 30, the loop ends
    // with the world's frame count at 30.
    while (!session.finished(options))
        session.step(options.frameSeconds);
    EXPECT_EQ(session.world().frame(), 30);
    EXPECT_EQ(session.world().log().errorCount(), 0);
    EXPECT_NE(session.summary().find("30 frames"), std::string::npos);

    // The session is still alive here, so the trace's first line must have reached the disk before
    // the session closes. Each line is parsed as a JSON object of its own.
    std::ifstream in(trace);
    std::string first;
    std::getline(in, first);
    auto event = nlohmann::json::parse(first);
    EXPECT_EQ(event["event"], "sceneLoad");
    EXPECT_EQ(event["scene"], "Title"); // the first scene of the build list: the title screen
    std::filesystem::remove(trace);
}

TEST(GameSessionTest, UnknownSceneFailsToStart) {
    kx::RunOptions options;
    options.contentDir = test::contentDir();
    options.scene = "NoSuchScene";
    kx::GameSession session;
    std::string error;
    EXPECT_FALSE(session.start(options, error));
    EXPECT_NE(error.find("NoSuchScene"), std::string::npos);
}

} // namespace
