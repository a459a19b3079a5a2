#include "engine/platform/frame_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameClock, ReturnsElapsedTimeClampedToTheMaximum) {
    engine::FrameClock clock(0.1f);
    EXPECT_FLOAT_EQ(clock.tickAt(5.0), engine::FrameClock::kFirstFrameSeconds); // nothing measured yet
    EXPECT_NEAR(clock.tickAt(5.016), 0.016f, 1e-6f);
    EXPECT_NEAR(clock.tickAt(7.0), 0.1f, 1e-6f); // a two-second stall becomes one bounded frame
    EXPECT_FLOAT_EQ(clock.tickAt(6.0), 0.0f);    // a clock going backwards never gives negative time
}

TEST(FrameClock, FirstFrameRespectsTheMaximum) {
    engine::FrameClock clock(0.001f);
    EXPECT_FLOAT_EQ(clock.tickAt(0.0), 0.001f);
}

TEST(FrameClock, AveragesUnclampedFrameTimes) {
    engine::FrameClock clock(0.05f);
    clock.tickAt(0.0);
    for (int frame = 1; frame <= 200; ++frame)
        clock.tickAt(frame * 0.08);
    // The readout shows the real 80 ms frames, not the 50 ms the world was given.
    EXPECT_NEAR(clock.averageFrameSeconds(), 0.08f, 1e-4f);
}

} // namespace
