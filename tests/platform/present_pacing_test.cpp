// The pacing of presents (backend.h) on a backend with a clock of the test's own: on the grid of
// refresh periods, an animation's frames come exactly one period apart in whole microseconds
// (frame k at k * 1,000,000 / 60 after the first), never faster, the grid starting again after a
// frame more than a period late; the lead applies only once presents are seen to block; off the
// grid (the headless runner) each present is due a period after the previous one returned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/backend.h"

namespace {

struct FakeDisplay {
    std::int64_t now = 1'000'000;
    std::int64_t presentTakes = 0; // how long a present blocks
    std::vector<std::int64_t> presents;
};

FakeDisplay& Fake() {
    static FakeDisplay fake;
    return fake;
}

void FakePresent(ShownScreen) {
    Fake().presents.push_back(Fake().now);
    Fake().now += Fake().presentTakes;
}
void FakePollKeys(bool) {}
void FakeSleepUntil(std::int64_t deadline) {
    Fake().now = std::max(Fake().now, deadline);
}
std::int64_t FakeNow() {
    return Fake().now;
}
void FakeShutdown() {}

void InstallFake(bool onGrid, int leadMicroseconds, std::int64_t presentTakes) {
    Fake() = FakeDisplay{};
    Fake().presentTakes = presentTakes;
    Backend backend;
    backend.name = "fake";
    backend.refreshHz = 60;
    backend.presentsOnGrid = onGrid;
    backend.presentLeadMicroseconds = leadMicroseconds;
    backend.present = FakePresent;
    backend.pollKeys = FakePollKeys;
    backend.sleepUntil = FakeSleepUntil;
    backend.nowMicroseconds = FakeNow;
    backend.shutdown = FakeShutdown;
    InstallBackend(backend);
}

// One frame of an animation: `work` microseconds of drawing, then the frame boundary.
void Frame(std::int64_t work) {
    Fake().now += work;
    MarkChanged();
    PresentIfChanged(true);
}

TEST(PresentPacing, FramesFallOnTheGridOfRefreshPeriodsWhateverTheirWork) {
    for (const std::int64_t work : {std::int64_t{0}, std::int64_t{3'000}, std::int64_t{16'000}}) {
        SCOPED_TRACE(work);
        InstallFake(true, 2000, 0);
        for (int i = 0; i < 121; ++i) {
            Frame(work);
        }
        const std::vector<std::int64_t>& t = Fake().presents;
        ASSERT_EQ(t.size(), 121u);
        for (std::size_t k = 1; k < t.size(); ++k) {
            ASSERT_EQ(t[k] - t[0], static_cast<std::int64_t>(k) * 1'000'000 / 60) << k;
        }
        EXPECT_EQ(t[120] - t[0], 2'000'000); // 60 frames a second exactly, no lead applied
    }
}

TEST(PresentPacing, AFrameMoreThanAPeriodLateStartsTheGridAgain) {
    InstallFake(true, 0, 0);
    Frame(0);
    Frame(0);
    const std::int64_t second = Fake().presents[1];
    Frame(50'000); // far behind: shown at once
    EXPECT_EQ(Fake().presents[2], second + 50'000);
    Frame(0);
    EXPECT_EQ(Fake().presents[3], Fake().presents[2] + 16'666);
    // Early unpaced presents take the next frame of the grid, so the next paced one still waits
    // a whole period from the grid.
    Fake().now += 1'000;
    MarkChanged();
    PresentNow();
    Frame(0);
    EXPECT_EQ(Fake().presents[4], Fake().presents[3] + 1'000);
    EXPECT_EQ(Fake().presents[5], Fake().presents[2] + 3 * 1'000'000 / 60);
}

TEST(PresentPacing, TheLeadAppliesOnlyOncePresentsAreSeenToBlock) {
    InstallFake(true, 2000, 10'000);
    for (int i = 0; i < 12; ++i) {
        Frame(0);
    }
    const std::vector<std::int64_t>& t = Fake().presents;
    // The first four presents block before that is believed: on the grid.
    EXPECT_EQ(t[1] - t[0], 16'666);
    // Then each starts a period less the lead after the previous one returned.
    EXPECT_EQ(t[11] - (t[10] + 10'000), 16'666 - 2000);
}

TEST(PresentPacing, OffTheGridEachPresentFollowsThePreviousReturnByAPeriod) {
    InstallFake(false, 0, 0);
    Frame(0);
    Frame(5'000);
    Frame(20'000); // late: shown at once, and the next is due a period after it
    Frame(0);
    const std::vector<std::int64_t>& t = Fake().presents;
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[1] - t[0], 16'666);
    EXPECT_EQ(t[2] - t[1], 20'000);
    EXPECT_EQ(t[3] - t[2], 16'666);
}

} // namespace
