#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "tasks/start_channel.h"

namespace hwsummary {
namespace {

using namespace std::chrono_literals;

TEST(StartChannel, SendWaitsUntilTheValueIsTaken) {
    StartChannel ch;
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        ch.send(1);
        sent = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(sent) << "a send with no receiver must not complete";
    EXPECT_EQ(ch.receive(), 1);
    sender.join();
    EXPECT_TRUE(sent);
}

TEST(StartChannel, EachSendPairsWithOneReceiver) {
    StartChannel ch;
    std::atomic<int> received{0};
    std::thread receivers[3];
    for (auto& r : receivers) {
        r = std::thread([&] { received += ch.receive(); });
    }
    for (int i = 0; i < 3; ++i) {
        ch.send(1);
        // Each send releases one receiver only. (A receiver adds its value after taking it, so
        // the count may lag behind the sends that have completed; it can never run ahead.)
        EXPECT_LE(received.load(), i + 1);
    }
    for (auto& r : receivers) {
        r.join();
    }
    EXPECT_EQ(received, 3);
}

} // namespace
} // namespace hwsummary
