/*
 * Sets up and steps one run of the game. Starting reads the input file first, then makes the
 * world, attaches the outcome tracker and the trace, builds the input source, joins the players
 * and loads the scene last, so that all of these are in place when the scene's objects appear.
 * After that each frame steps the world and is followed by the bookkeeping in frameDone. The
 * accessors that reach into the world or the outcome need a successful start.
 */
#include "app/game_session.h"

#include "app/session_recording.h"
#include "app/world_hash.h"
#include "engine/content/content_store.h"
#include "engine/content/scene_manager.h"
#include "engine/engine_types.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_source.h"
#include "engine/render/render_system.h"
#include "gameplay/actors/kx_collision_matrix.h"
#include "gameplay/bots/kx_bot_input_source.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/gameplay_types.h"
#include "gameplay/world/application_quit.h"

#include <algorithm>
#include <cstdio>

namespace kx {

// The order matters twice. The tracker removes its listener from the world's log, so it goes while
// the world still exists. The trace sink writes to `trace_`, which is declared after `world_` and
// would be destroyed before it by default, so the world is released here by hand.
GameSession::~GameSession() {
    // The world's last destruction lines still go to the trace file.
    outcome_.reset();
    world_.reset();
}

// Each failing step sets `error` and returns at once, leaving what was built so far to the
// destructor.
bool GameSession::start(const RunOptions& given, std::string& error) {
    engine::registerEngineTypes();
    registerGameplayTypes();
    // A recording's start is applied to this copy; the caller's options stay as given.
    RunOptions options = given;
    // The input is read first: a recorded session decides the seed the world is made with.
    nlohmann::json timeline;
    std::optional<SessionRecording> recorded;
    if (!options.inputPath.empty()) {
        if (!engine::ScriptedInputSource::readFile(options.inputPath, timeline, error)) return false;
        // Reading can succeed with `recorded` still empty, as for a plain timeline; the options
        // then stay unchanged. Either failure gets the file's path put in front of its message.
        if (!SessionRecording::readStart(timeline, recorded, error) ||
            (recorded && !recorded->applyStart(options, error))) {
            error = options.inputPath + ": " + error;
            return false;
        }
    }
    hashEvery_ = options.hashEvery;
    std::string content =
        options.contentDir.empty() ? std::string(KX_DEFAULT_CONTENT_DIR) : options.contentDir;
    world_ = std::make_unique<engine::World>(content, options.seed);
    // A missing folder or a broken project file is the one error shown: nothing loads after it.
    if (!world_->content().requireProjectSettings()) {
        // The store may have no stored error, so a general message naming the folder stands in.
        const auto& failure = world_->content().lastError();
        error = failure ? failure->message() : "the content in \"" + content + "\" could not be loaded";
        return false;
    }
    kx::applyCollisionMatrix(*world_);
    outcome_ = std::make_unique<RunOutcomeTracker>(*world_);
    if (!options.tracePath.empty()) {
        trace_.open(options.tracePath, std::ios::trunc);
        if (!trace_) {
            error = "cannot write the trace file \"" + options.tracePath + "\"";
            return false;
        }
        // The sink captures `this`, so the session must stay at its address; its declared
        // destructor and unique_ptr members leave it neither copyable nor movable. Each event
        // becomes one line of JSON.
        world_->setTraceSink([this](const nlohmann::json& event) { trace_ << event.dump() << '\n'; });
    }
    std::unique_ptr<engine::InputSource> input;
    if (!options.inputPath.empty()) {
        std::unique_ptr<engine::ScriptedInputSource> script =
            engine::ScriptedInputSource::fromJson(timeline, error);
        if (!script) {
            error = options.inputPath + ": " + error;
            return false;
        }
        // The frame times are copied out before the script is moved into the general input
        // pointer.
        recordedFrameSeconds_ = script->frameSeconds();
        input = std::move(script);
    }
    // Bots play their pads alongside whatever the timeline plays.
    if (options.bots > 0) {
        // The bots' source takes over the script, or null if there is none. `bots_` keeps a plain
        // pointer to it for useDevices, since ownership moves on to the input system below.
        auto bots = std::make_unique<KxBotInputSource>(*world_, options.bots, std::move(input));
        bots_ = bots.get();
        input = std::move(bots);
    }
    if (input) world_->system<engine::InputSystem>().setSource(std::move(input));
    // A replay draws on the screen the session was played on: pointer positions are its pixels.
    if (recorded)
        world_->system<engine::RenderSystem>().setScreen({recorded->screenWidth, recorded->screenHeight});
    // The larger number joins: --players 3 --bots 1 joins three players, one of them a bot, and
    // --players 1 --bots 2 joins two. With neither option the shared settings are left alone.
    const int joined = std::max(options.players.value_or(0), options.bots);
    if (joined > 0 && !joinPlayers(joined, error)) return false;
    // This reads the local copy, so a scene brought by a recording counts like one given with
    // --scene.
    std::string scene = options.scene;
    if (scene.empty()) {
        const auto& list = world_->scenes().buildList();
        if (list.empty()) {
            error = "no scene given and the build list in " + content + "/project.json is empty";
            return false;
        }
        scene = list.front();
    }
    if (!world_->scenes().loadSceneNow(scene)) {
        error = "scene \"" + scene + "\" could not be loaded (see the error above)";
        return false;
    }
    firstScene_ = scene;
    return true;
}

// With bots installed, setting the source directly would drop them, so the devices are handed to
// the bots' source instead. Call it after start, which sets up both the world and `bots_`.
void GameSession::useDevices(std::unique_ptr<engine::InputSource> devices) {
    if (bots_) {
        bots_->setOthers(std::move(devices));
    } else {
        world_->system<engine::InputSystem>().setSource(std::move(devices));
    }
}

// The shared player settings take the players as player selection would leave them.
bool GameSession::joinPlayers(int count, std::string& error) {
    auto* selection = world_->content().asset<KxPlayerSettings>(KxPlayerSettings::kSharedPath);
    if (!selection) {
        error = std::string("--players: the player settings \"") + KxPlayerSettings::kSharedPath +
                "\" could not be loaded (see the error above)";
        return false;
    }
    // This changes the shared settings asset itself, so start calls it before the scene is loaded.
    selection->JoinFirstPlayers(count);
    return true;
}

void GameSession::step(float frameSeconds) {
    world_->step(frameSeconds);
    frameDone();
}

// Call it once after each world step. The frame number read here is that of the frame just
// finished, so --hash-every 100 prints after frames 100, 200 and so on.
void GameSession::frameDone() {
    outcome_->frameDone();
    if (trace_.is_open()) trace_.flush();
    if (hashEvery_ > 0 && world_->frame() % hashEvery_ == 0) {
        std::printf("kx_game: frame %lld hash %s\n", static_cast<long long>(world_->frame()),
                    worldHashText(*world_).c_str());
        std::fflush(stdout);
    }
}

bool GameSession::quitRequested() const {
    // A world without this system has had no request to quit.
    const auto* quit = world_->findSystem<ApplicationQuit>();
    return quit && quit->quitRequested();
}

// Whichever limit is reached first ends the run. A limit of 0 frames is met before the first step.
bool GameSession::finished(const RunOptions& options) const {
    if (quitRequested()) return true;
    if (options.frames && world_->frame() >= *options.frames) return true;
    // Summed frame times can fall just short of the limit: ten steps of 0.1 add up to
    // 0.9999999999999999 in doubles. Without the tolerance, a run of 1 second would take an
    // eleventh step.
    if (options.seconds && world_->time().time >= *options.seconds - 1e-9) return true;
    return false;
}

std::string GameSession::summary() const {
    char text[320];
    // snprintf cuts a text that does not fit and still ends it with a null, so a very long scene
    // name costs the end of the line, hash included.
    std::snprintf(
        text, sizeof text,
        "scene %s: %lld frames, %.2f s game time, %d objects alive, %d warnings, %d errors, hash %s",
        world_->scenes().activeSceneName().c_str(), static_cast<long long>(world_->frame()),
        world_->time().time, world_->liveObjectCount(), world_->log().warningCount(),
        world_->log().errorCount(), worldHashText(*world_).c_str());
    return text;
}

nlohmann::json GameSession::summaryJson() const {
    return {{"scene", world_->scenes().activeSceneName()},
            {"frames", world_->frame()},
            {"seconds", world_->time().time},
            {"objectsAlive", world_->liveObjectCount()},
            {"warnings", world_->log().warningCount()},
            {"errors", world_->log().errorCount()},
            {"hash", worldHashText(*world_)},
            {"outcome", outcome().json(world_->time().time)}};
}

} // namespace kx
