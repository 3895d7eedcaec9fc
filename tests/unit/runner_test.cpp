#include <gtest/gtest.h>

#include "powershell/runner.h"

namespace hwsummary {
namespace {

TEST(PSCommandOutputNoSplit, EmptyCommandIsRefusedWithoutRunning) {
    const RunResult r = PSCommandOutputNoSplit("");
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.err, "Lost Paramter");
}

} // namespace
} // namespace hwsummary
