// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "powershell/capture_sink.h"
#include "powershell/runner.h"
#include "powershell/runs_under_way.h"

namespace hwsummary {
namespace {

TEST(PSCommandOutputNoSplit, EmptyCommandIsRefusedWithoutRunning) {
    const RunResult r = PSCommandOutputNoSplit("");
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.err, "Lost Paramter");
}

// Pieces of 3 bytes into a sink of 10: the fourth piece crosses the limit.
TEST(CaptureSink, PastTheLimitFailsOrIsDropped) {
    using Outcome = CaptureSink::Outcome;
    struct Case {
        CaptureSink::PastLimit pastLimit;
        Outcome fourth;
        std::string kept;
    };
    const Case cases[] = {
        {CaptureSink::PastLimit::fails, Outcome::tooLarge, "abcdefghi"},
        {CaptureSink::PastLimit::areDropped, Outcome::kept, "abcdefghij"},
    };
    for (const Case& c : cases) {
        CaptureSink sink(10, c.pastLimit);
        EXPECT_EQ(sink.keep("abc"), Outcome::kept);
        EXPECT_EQ(sink.keep("def"), Outcome::kept);
        EXPECT_EQ(sink.keep("ghi"), Outcome::kept);
        EXPECT_FALSE(sink.full());
        EXPECT_EQ(sink.keep("jkl"), c.fourth);
        EXPECT_EQ(sink.text(), c.kept);
        if (c.pastLimit == CaptureSink::PastLimit::areDropped) {
            EXPECT_TRUE(sink.full());
            EXPECT_EQ(sink.keep("mno"), Outcome::kept) << "read on, kept nothing";
            EXPECT_EQ(sink.text(), c.kept);
        }
    }
}

TEST(CaptureSink, ReadsStraightIntoItsRoomStopOneBytePastALimitThatFails) {
    CaptureSink sink(100, CaptureSink::PastLimit::fails);
    sink.text().reserve(1000);
    std::span<char> room = sink.room(1000);
    ASSERT_EQ(room.size(), 101u) << "the limit and one byte more, to tell a longer output";
    std::memset(room.data(), 'x', 60);
    EXPECT_EQ(sink.filled(60), CaptureSink::Outcome::kept);
    EXPECT_EQ(sink.text(), std::string(60, 'x'));
    room = sink.room(1000);
    ASSERT_EQ(room.size(), 41u);
    std::memset(room.data(), 'y', 41);
    EXPECT_EQ(sink.filled(41), CaptureSink::Outcome::tooLarge);

    CaptureSink dropped(100, CaptureSink::PastLimit::areDropped);
    dropped.text().reserve(1000);
    EXPECT_EQ(dropped.room(1000).size(), 100u);
    EXPECT_EQ(dropped.filled(100), CaptureSink::Outcome::kept);
    EXPECT_TRUE(dropped.full());
}

TEST(RunsUnderWay, ARunWaitsABoundedTimeForAChildThatNeverEnds) {
    using namespace std::chrono;
    child::RunsUnderWay runs(milliseconds(200));
    runs.enter();
    runs.holding(); // a run whose child never ends
    child::RunsUnderWay::Attempts waiting = runs.enter();
    const auto start = steady_clock::now();
    EXPECT_TRUE(runs.mayTryAgain(waiting)) << "tries once more after the wait";
    EXPECT_GE(steady_clock::now() - start, milliseconds(200));
    EXPECT_FALSE(runs.mayTryAgain(waiting)) << "then gives up, at once";
    EXPECT_LT(steady_clock::now() - start, milliseconds(2000));

    // An end during the wait lets it try again at once, and a new wait is bounded afresh.
    child::RunsUnderWay::Attempts next = runs.enter();
    runs.enter();
    runs.holding();
    std::thread ender([&] {
        std::this_thread::sleep_for(milliseconds(50));
        runs.leave(true);
    });
    EXPECT_TRUE(runs.mayTryAgain(next));
    ender.join();
    EXPECT_FALSE(next.waitedInVain);
    EXPECT_TRUE(runs.mayTryAgain(next));
    EXPECT_FALSE(runs.mayTryAgain(next));
}

} // namespace
} // namespace hwsummary
