/*
 * Checks how named messages reach component handlers: sent to one object, passed up through its
 * ancestors, or delayed on the game clock, and how they appear in the trace. The handlers append
 * "label:Message" to one global list, and tests compare that list with the expected order. The
 * list outlives a single test, so the fixture empties it before each one. Delayed calls run while
 * a test steps the world, so elapsed time is under the test's control.
 */
#include "support/test_world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

std::vector<std::string> gHeard;

class Listener : public Reflect<Listener, Component> {
public:
    // The trace names a component by this string, so its events show "Target/MessageListener", not
    // the C++ class name.
    static constexpr const char* kTypeName = "MessageListener";
    std::string label = "listener";
    static void describe(TypeBuilder<Listener>& t) {
        t.field("label", &Listener::label);
        t.message("Ping", &Listener::Ping);
        t.message("Hit", &Listener::Hit);
        t.message("Tick", &Listener::Tick);
    }
    void Ping() { gHeard.push_back(label + ":Ping"); }
    void Hit(int damage) { gHeard.push_back(label + ":Hit " + std::to_string(damage)); }
    void Tick() { gHeard.push_back(label + ":Tick"); }
};

// Overrides one handler of its base and inherits the others.
class LoudListener : public Reflect<LoudListener, Listener> {
public:
    static constexpr const char* kTypeName = "LoudMessageListener";
    // The override goes by message name: LoudPing is registered under "Ping" and replaces the base
    // handler, although the C++ methods have different names and neither is virtual.
    static void describe(TypeBuilder<LoudListener>& t) { t.message("Ping", &LoudListener::LoudPing); }
    void LoudPing() { gHeard.push_back(label + ":PING"); }
};

class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override { gHeard.clear(); }
    Listener& listen(SceneObject& object, const std::string& label) {
        auto* l = object.addComponent<Listener>();
        l->label = label;
        return *l;
    }
    test::TestWorld world{1, false};
};

TEST_F(MessagesTest, UpwardDeliveryVisitsSelfThenEachAncestorInComponentOrder) {
    SceneObject& root = world.object("Root");
    SceneObject& middle = world.object("Middle", &root);
    SceneObject& leaf = world.object("Leaf", &middle);
    listen(root, "root");
    listen(middle, "middle1");
    listen(middle, "middle2");
    listen(leaf, "leaf");

    EXPECT_TRUE(world->sendUpwards(leaf, "Hit", 7));
    EXPECT_EQ(gHeard,
              (std::vector<std::string>{"leaf:Hit 7", "middle1:Hit 7", "middle2:Hit 7", "root:Hit 7"}));

    gHeard.clear();
    // A plain send stays on the one object: neither the leaf below nor the root above hears it.
    EXPECT_TRUE(world->send(middle, "Ping"));
    EXPECT_EQ(gHeard, (std::vector<std::string>{"middle1:Ping", "middle2:Ping"}));
}

TEST_F(MessagesTest, ReceiverRequiredLogsOneErrorOnlyWhenNobodyAnswers) {
    SceneObject& silent = world.object("Silent");
    // The last argument demands a receiver. The call returns false with or without it, but only
    // the demanding call logs an error, so the count stays at 1 after the next send.
    EXPECT_FALSE(world->send(silent, "MakeNoise", 2.5f, true));
    EXPECT_EQ(world.log().count(LogLevel::Error, "MakeNoise"), 1);
    EXPECT_FALSE(world->send(silent, "Unrequired", 1));
    EXPECT_EQ(world.log().errorCount(), 1);

    listen(silent, "now");
    // The empty braces stand for "no argument", needed here to reach the flag behind it.
    EXPECT_TRUE(world->send(silent, "Ping", {}, true));
    EXPECT_EQ(world.log().errorCount(), 1);
}

TEST_F(MessagesTest, HandlersFollowInheritanceAndArgumentKindsMustFit) {
    SceneObject& object = world.object("Loud");
    object.addComponent<LoudListener>()->label = "loud";
    world->send(object, "Ping");
    world->send(object, "Hit", 3);
    world->send(object, "Hit", 3.0f); // a float does not fit an int handler
    EXPECT_EQ(gHeard, (std::vector<std::string>{"loud:PING", "loud:Hit 3"}));
    // The misfit float is neither converted nor passed on; it leaves one error naming the message.
    EXPECT_EQ(world.log().count(LogLevel::Error, "Hit"), 1);
}

TEST_F(MessagesTest, InactiveObjectsReceiveNothing) {
    SceneObject& object = world.object("Off");
    listen(object, "off");
    object.setActive(false);
    EXPECT_FALSE(world->send(object, "Ping"));
    EXPECT_TRUE(gHeard.empty());
}

TEST_F(MessagesTest, DelayedCallRunsOnTheGameClockAndCancelledOneNeverRuns) {
    Listener& listener = listen(world.object("A"), "a");
    listener.callLater("Tick", 0.1f);
    listener.callLater("Ping", 0.1f);
    listener.callLater("Ping", 0.05f);
    listener.cancelLater("Ping"); // cancels both pending "Ping" calls
    EXPECT_FALSE(listener.isCallPending("Ping"));
    EXPECT_TRUE(listener.isCallPending("Tick"));

    world.step(4); // 0.08 s
    EXPECT_TRUE(gHeard.empty());
    // Two more steps of 0.02 s bring the clock to 0.12 s, past the 0.1 s delay.
    world.step(2);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"a:Tick"}));
    // A further second shows that the call does not repeat and that no cancelled "Ping" turns up
    // late.
    world.run(1.0f);
    EXPECT_EQ(gHeard.size(), 1u);
}

TEST_F(MessagesTest, DelayedCallToADestroyedComponentVanishes) {
    Listener& listener = listen(world.object("A"), "a");
    listener.callLater("Tick", 0.05f);
    world->destroy(listener.object());
    // Four times the delay, so the call would have come due if it had outlived its component.
    world.run(0.2f);
    EXPECT_TRUE(gHeard.empty());
    EXPECT_EQ(world.log().errorCount(), 0);
}

TEST_F(MessagesTest, DelayedCallsDoNotRunWhileTimeIsStopped) {
    Listener& listener = listen(world.object("A"), "a");
    listener.callLater("Tick", 0.01f);
    world->time().timeScale = 0.0f;
    world.step(10);
    EXPECT_TRUE(gHeard.empty());
    world->time().timeScale = 1.0f;
    // One step of 0.02 s covers the 0.01 s delay, which made no progress during the ten stopped
    // steps.
    world.step();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"a:Tick"}));
}

TEST_F(MessagesTest, TraceRecordsMessagesLogLinesObjectsAndTheirFrame) {
    std::vector<nlohmann::json> events;
    // Set before the object is made, so that its "create" event is recorded too.
    world->setTraceSink([&](const nlohmann::json& e) { events.push_back(e); });
    SceneObject& target = world.object("Target");
    Listener& listener = listen(target, "t");
    world.step();
    listener.sendMessage("Hit", 12);
    world->log().warning("watch out");
    world->destroy(target);
    world.step();

    // Returns the first event of a kind, or a null value if there is none.
    auto find = [&](const char* kind) {
        for (const auto& e : events) {
            if (e["event"] == kind) return e;
        }
        return nlohmann::json();
    };
    const nlohmann::json message = find("message");
    EXPECT_EQ(message["name"], "Hit");
    EXPECT_EQ(message["sender"], "Target/MessageListener");
    EXPECT_EQ(message["receiver"], "Target/MessageListener");
    EXPECT_EQ(message["argument"], "12");
    EXPECT_EQ(message["frame"], 1);
    EXPECT_EQ(find("log")["text"], "watch out");
    EXPECT_EQ(find("create")["object"], "Target");
    // The message was sent after one step and carries frame 1; the destruction requested then is
    // recorded in the second step.
    EXPECT_EQ(find("destroy")["frame"], 2);
}

} // namespace
