/*
 * Checks how a wait scale is parsed, where an unset variable means 1.0 and malformed or
 * out-of-range text gives no value, and how it is applied to a wait.
 */
#include "wait_scale.h"

#include <gtest/gtest.h>

namespace t9l53 {
namespace {

TEST(WaitScale, ParsesTheVariable) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {nullptr, 1.0}, {"0", 0.0},   {"1", 1.0},  {"0.5", 0.5}, {"100", 100.0},
        {"", {}},       {"-1", {}},   {"101", {}}, {"abc", {}},  {"1e3", {}},
        {"0.5x", {}},   {"1..2", {}}, {" 1", {}},  {"nan", {}},  {"inf", {}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParseWaitScale(text), expected) << (text ? text : "(unset)");
    }
}

TEST(WaitScale, ScalesMilliseconds) {
    EXPECT_EQ(ScaleWait(2000, 1.0), 2000u);
    EXPECT_EQ(ScaleWait(2000, 0.0), 0u);
    EXPECT_EQ(ScaleWait(2000, 0.01), 20u);
    // The product is 0.5 and must give 1, so a short wait is not cut to zero.
    EXPECT_EQ(ScaleWait(10, 0.05), 1u);
    EXPECT_EQ(ScaleWait(1000, 2.5), 2500u);
}

}  // namespace
}  // namespace t9l53
