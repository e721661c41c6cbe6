// The one rule for a failed read: the row keeps its value, the caller gets the status and the
// row, and a full read stops there. A row write stores the value first, taken or not.
#include "parameter_reads.h"

#include <gmock/gmock.h>

#include "camera_fixture.h"
#include "register_trace_lines.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::SizeIs;

const auto ReadLine = trace::RegisterRead;

using ParameterReadsTest = CameraTest;

TEST_F(ParameterReadsTest, ARowReadStoresWhatTheCameraHolds) {
    StartCamera();
    SetCameraRegister(0x00, 0x5A);  // Brightness
    const RowRead read = ReadParameterRow(camera_, Brightness);
    EXPECT_TRUE(read.Succeeded());
    EXPECT_EQ(read.value, 0x5A);
    EXPECT_EQ(table_.Value(Brightness), 0x5A);
    EXPECT_THAT(Trace(), ElementsAre(ReadLine(0x00, 0x5A)));
}

TEST_F(ParameterReadsTest, AFailedRowReadKeepsTheRowAndGivesFF) {
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{0x31, 0x00}};
    StartCamera(options);
    table_.Store(Brightness, 0x21);
    const RowRead read = ReadParameterRow(camera_, *table_.FindById(Brightness));
    EXPECT_FALSE(read.Succeeded());
    EXPECT_NE(read.status, kAccessOk);
    EXPECT_EQ(read.value, kUnreadValue);
    EXPECT_EQ(table_.Value(Brightness), 0x21);
    ASSERT_THAT(Trace(), SizeIs(1));
    EXPECT_THAT(Trace()[0], EndsWith("NACK"));
    EXPECT_THAT(events_, IsEmpty()) << "a read neither waits nor tells";
}

TEST_F(ParameterReadsTest, AFullReadTakesEveryRowInTableOrder) {
    StartCamera();
    SetCameraRegister(0x00, 0x5A);
    const TableRead read = ReadAllParameters(camera_);
    EXPECT_TRUE(read.Succeeded());
    EXPECT_EQ(read.failedRow, nullptr);
    std::vector<std::string> expected;
    for (const ParameterEntry& row : kInitialParameterRows) {
        expected.push_back(
            ReadLine(row.registerNumber, adapter_->CameraRegister(row.registerNumber)));
        EXPECT_EQ(table_.Value(row.id), adapter_->CameraRegister(row.registerNumber));
    }
    EXPECT_EQ(Trace(), expected);
    EXPECT_EQ(table_.Value(Brightness), 0x5A);
}

TEST_F(ParameterReadsTest, AFullReadStopsAtTheFailedRowAndNamesIt) {
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{0x31, 0x0A}};  // AeUpSpeed, the eleventh row
    StartCamera(options);
    SetCameraRegister(0x09, 0x44);  // AeTarget, read before the failure
    SetCameraRegister(0x0B, 0x55);  // AeDownSpeed, never read
    const TableRead read = ReadAllParameters(camera_);
    EXPECT_FALSE(read.Succeeded());
    EXPECT_NE(read.status, kAccessOk);
    ASSERT_NE(read.failedRow, nullptr);
    EXPECT_EQ(read.failedRow->id, AeUpSpeed);
    EXPECT_EQ(read.failedRow->registerNumber, 0x0A);
    EXPECT_EQ(table_.Value(AeTarget), 0x44);
    EXPECT_EQ(table_.Value(AeDownSpeed), 0x03);
    const std::vector<std::string> trace = Trace();
    ASSERT_THAT(trace, SizeIs(11));
    EXPECT_THAT(trace.back(), EndsWith("NACK"));
}

// A write reaches the row's register and leaves the value in the row, whether the camera took
// it or not; an identifier without a row writes nothing.
struct RowWriteCase {
    const char* name;
    bool nack;
    std::uint32_t id;
    AccessStatus status;
    std::vector<std::string> trace;
};

class RowWriteTest : public CameraTest, public ::testing::WithParamInterface<RowWriteCase> {};

TEST_P(RowWriteTest, StoresThenWrites) {
    const RowWriteCase& c = GetParam();
    emu::AdapterOptions options;
    if (c.nack) {
        options.bus.nackPrefixes = {{0x30, 0x08}};  // writes of Saturation's register
    }
    StartCamera(options);
    const CameraParameterTable before = table_;
    const AccessStatus status = WriteParameterRow(camera_, c.id, 0x3C);
    EXPECT_EQ(status == kAccessOk, c.status == kAccessOk);
    EXPECT_THAT(Trace(), ::testing::ElementsAreArray(c.trace));
    for (const ParameterEntry& row : table_.Rows()) {
        const std::uint8_t expected = row.id == c.id ? 0x3C : before.Value(row.id);
        EXPECT_EQ(row.value, expected) << "row " << row.id;
    }
    EXPECT_THAT(events_, IsEmpty()) << "a write neither waits nor tells";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowWriteTest,
    ::testing::Values(RowWriteCase{"Taken", false, Saturation, kAccessOk, {"W 70 30 08 3C"}},
                      RowWriteCase{
                          "Refused", true, Saturation, kAccessFailed, {"W 70 30 08 3C NACK"}},
                      RowWriteCase{"NoRow", false, kParameterCount + 5, kAccessFailed, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace t9l53
