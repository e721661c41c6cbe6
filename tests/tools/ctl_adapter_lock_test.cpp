// Two t9l53ctl processes on one adapter, as a service and a desktop user run them (runtime
// folders of their own): one waits for the other's whole sequence, on the real clock, however
// the camera's pauses are scaled.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ctl_runner.h"

namespace t9l53::test {
namespace {

using ::testing::Contains;

struct AdapterKind {
    const char* name;
    const char* settings;
    std::vector<std::string> emulate;
};

const AdapterKind kKinds[] = {
    {"maker's dongle", "dongle = I2CKESTRONEL\n", {}},
    {"Linux I2C bus", "dongle = I2CDEV\nbus = 3\n", {"--i2c-dev", "3"}},
};

bool IsData(const std::string& line) {
    return !line.starts_with("//");
}

std::vector<std::string> DataLines(const std::string& text) {
    std::vector<std::string> data;
    for (const std::string& line : Lines(text)) {
        if (IsData(line)) {
            data.push_back(line);
        }
    }
    return data;
}

// The first data byte of every EEPROM chunk written ("W 70 A0 10 A5 ..." gives "A5"), in order.
std::vector<std::string> ChunkWrites(const std::vector<std::string>& trace) {
    std::vector<std::string> firstBytes;
    for (const std::string& line : trace) {
        if (line.starts_with("W 70 A") && line.size() >= 13) {
            firstBytes.push_back(line.substr(11, 2));
        }
    }
    return firstBytes;
}

class CtlAdapterLock : public CtlTest {
  protected:
    // The camera's EEPROM with every chunk's first byte set to `first`.
    std::string Image(const AdapterKind& kind, const std::string& first) {
        if (base_.empty()) {
            EXPECT_EQ(Run({"save-eeprom", "base.rgf"}, kind.emulate).status, 0);
            base_ = ReadText("base.rgf");
        }
        std::string image;
        for (const std::string& line : Lines(base_)) {
            image += (IsData(line) ? first + line.substr(2) : line) + "\r\n";
        }
        return image;
    }

    std::string base_;
};

TEST_F(CtlAdapterLock, TwoSessionsWritingTheEepromWriteOneWholeImageAfterTheOther) {
    for (const AdapterKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        base_.clear();
        WriteText("settings.cfg", kind.settings);
        const std::string a = Image(kind, "A5");
        const std::string b = Image(kind, "5A");
        WriteText("a.rgf", a);
        WriteText("b.rgf", b);
        const CtlOutcome outcome = RunScript(
            "mkdir -p run-a run-b; "
            "XDG_RUNTIME_DIR=$PWD/run-a T9L53CTL_WAIT_SCALE=1 "
            "ctl write-eeprom --no-backup --no-verify a.rgf & first=$!; "
            "XDG_RUNTIME_DIR=$PWD/run-b T9L53CTL_WAIT_SCALE=1 "
            "ctl write-eeprom --no-backup --no-verify b.rgf; second=$?; "
            "wait $first; echo \"first $?\"; echo \"second $second\"; "
            "ctl save-eeprom final.rgf",
            kind.emulate);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        const std::vector<std::string> out = Lines(outcome.out);
        EXPECT_THAT(out, Contains("first 0")) << outcome.err;
        EXPECT_THAT(out, Contains("second 0")) << outcome.err;

        const std::vector<std::string> writes = ChunkWrites(outcome.trace);
        ASSERT_EQ(writes.size(), 128u);
        const std::string earlier = writes.front();
        const std::string later = writes.back();
        EXPECT_NE(earlier, later);
        EXPECT_EQ(std::count(writes.begin(), writes.begin() + 64, earlier), 64) << "unmixed";
        EXPECT_EQ(std::count(writes.begin() + 64, writes.end(), later), 64) << "unmixed";
        EXPECT_EQ(DataLines(ReadText("final.rgf")), DataLines(later == "A5" ? a : b))
            << "the later image, whole";
    }
}

// A reader that comes while a write runs waits for it (the camera's pauses scaled to nothing
// or to three times do not change the wait) and then reads.
TEST_F(CtlAdapterLock, AReaderWaitsForAWriteWhateverTheWaitScale) {
    WriteText("a.rgf", Image(kKinds[0], "A5"));
    for (const char* scale : {"0", "3"}) {
        SCOPED_TRACE(scale);
        const CtlOutcome outcome = RunScript(
            std::string("T9L53CTL_WAIT_SCALE=1 ctl write-eeprom --no-backup --no-verify a.rgf "
                        "& writer=$!; "
                        "for i in $(seq 1000); do "
                        "grep -q '^W 70 A' trace.txt 2>/dev/null && break; sleep 0.01; done; "
                        "T9L53CTL_WAIT_SCALE=") +
            scale + " ctl get brightness; echo \"reader $?\"; wait $writer; echo \"writer $?\"");
        const std::vector<std::string> out = Lines(outcome.out);
        EXPECT_THAT(out, Contains("0x80")) << outcome.err;
        EXPECT_THAT(out, Contains("reader 0")) << outcome.err;
        EXPECT_THAT(out, Contains("writer 0")) << outcome.err;
        const auto read = std::find(outcome.trace.begin(), outcome.trace.end(), "R 70 31 00 : 80");
        ASSERT_NE(read, outcome.trace.end());
        EXPECT_EQ(ChunkWrites({read, outcome.trace.end()}).size(), 0u)
            << "the read came after the whole write";
        EXPECT_EQ(ChunkWrites(outcome.trace).size(), 64u);
    }
}

}  // namespace
}  // namespace t9l53::test
