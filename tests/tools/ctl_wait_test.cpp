// t9l53ctl --wait-for-camera: a camera that starts answering a second after its first
// transaction, and cameras that never do (the wait ends with what the last try found).
#include <gmock/gmock.h>

#include "ctl_runner.h"

namespace t9l53::test {
namespace {

using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::HasSubstr;

using CtlWait = CtlTest;

TEST_F(CtlWait, ACameraThatAnswersAfterASecondIsWaitedFor) {
    const CtlOutcome outcome =
        Run({"--wait-for-camera", "20", "get", "Brightness"}, {"--start-delay", "1000"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "0x80\n");
    // The tries before it answered say nothing.
    EXPECT_EQ(outcome.err, "");
    ASSERT_GE(outcome.trace.size(), 2u);
    EXPECT_THAT(outcome.trace.front(), EndsWith(" NACK"));
    EXPECT_EQ(outcome.trace.back(), "R 70 31 00 : 80");
    // Without the wait the same camera is not there yet.
    EXPECT_EQ(Run({"get", "Brightness"}, {"--start-delay", "10000"}).status, 1);
}

struct NeverCase {
    std::vector<std::string> emulate;
    int status;
    const char* lastTry;
};

TEST_F(CtlWait, ACameraThatNeverAnswersEndsTheWaitWithTheLastTrysCause) {
    const NeverCase cases[] = {
        {{"--silent"},
         1,
         "Reading register 0xFF failed 0x1005: the camera did not acknowledge (NACK at address "
         "0x70)"},
        {{"--no-adapter"}, 3, "Reading register 0xFF failed 0x1000: no adapter: "},
    };
    for (const NeverCase& c : cases) {
        const CtlOutcome outcome =
            Run({"--wait-for-camera", "0.3", "get", "Brightness"}, c.emulate);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_THAT(outcome.err, HasSubstr(std::string("t9l53ctl: no camera answered within 0.3 s "
                                                       "(--wait-for-camera); the last try: ") +
                                           c.lastTry))
            << outcome.err;
        // Tried more than once, and said once.
        EXPECT_EQ(CountOf(outcome.err, "no camera answered"), 1u);
    }
    const CtlOutcome silent = Run({"--wait-for-camera", "0.3", "info"}, {"--silent"});
    EXPECT_GE(silent.trace.size(), 2u);
}

TEST_F(CtlWait, BadWaitsAreUsageErrors) {
    for (const char* seconds : {"-1", "soon", "100000"}) {
        const CtlOutcome outcome = Run({"--wait-for-camera", seconds, "get", "Brightness"});
        EXPECT_EQ(outcome.status, 2) << seconds;
        EXPECT_TRUE(outcome.trace.empty()) << seconds;
    }
}

}  // namespace
}  // namespace t9l53::test
