// The emulated cable's order of events when a test, a transaction and the cable's own thread
// move it at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cable.h"

namespace t9l53::emu {
namespace {

using ::testing::ElementsAre;

class CableTest : public testing::Test {
  protected:
    Cable::Ends Ends() {
        return {[this] { Record("pull"); },
                [this](std::string&) {
                    Record("plug in");
                    return true;
                }};
    }
    void Record(const char* event) {
        std::lock_guard guard(lock_);
        events_.emplace_back(event);
    }
    std::vector<std::string> TakeEvents() {
        std::lock_guard guard(lock_);
        return std::exchange(events_, {});
    }

  private:
    std::mutex lock_;
    std::vector<std::string> events_;
};

// A transaction decides the pull; the test plugs the cable in before the cable's thread got
// round to it. The plug-in must not be undone by the late pull.
TEST_F(CableTest, APlugInRightAfterAPullDecidedByATransactionStaysPlugged) {
    for (int round = 0; round < 200; ++round) {
        std::optional<Cable> cable;
        cable.emplace(Ends(), std::nullopt);
        cable->PullSoon();
        EXPECT_FALSE(cable->Plugged());
        std::string error;
        ASSERT_TRUE(cable->PlugIn(error)) << error;
        cable.reset();  // joins the thread: anything it had left is done
        ASSERT_THAT(TakeEvents(), ElementsAre("pull", "plug in")) << "round " << round;
    }
}

}  // namespace
}  // namespace t9l53::emu
