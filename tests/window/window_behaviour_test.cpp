// What a technician meets that needs no real widget: the anti-flicker list following every
// refresh, the writes a refresh puts off until its event-loop turn is over, and an edit left
// with text that did not become its value.
#include "control_catalogue.h"
#include "panel_fixture.h"

namespace t9l53::testing {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

using WindowBehaviourTest = PanelFixture;

TEST_F(WindowBehaviourTest, EveryRefreshSetsAntiFlickerFromTheExposureMode) {
    OpenWindow();
    for (const auto& [aeMode, automatic] : {std::pair{0x01, false}, std::pair{0x00, true},
                                            std::pair{0x03, false}, std::pair{0x02, true}}) {
        adapter_->WithBus([aeMode](emu::I2cBus& bus) { SetRegister(bus, 0x0F, aeMode); });
        view_->Press(kReadRegistersButton);
        EXPECT_EQ(view_->Checked(kAeAutomaticBox), automatic) << aeMode;
        EXPECT_EQ(view_->Enabled(kAntiFlickerList), automatic) << aeMode;
    }
}

TEST_F(WindowBehaviourTest, ClampedWritesComeAfterTheRefreshReadsAndTheSerialNumber) {
    OpenWindow();
    adapter_->WithBus([](emu::I2cBus& bus) {
        SetRegister(bus, 0x03, 0x20);  // Gamma 1, maximum 0x11
        SetRegister(bus, 0x07, 0x7F);  // Hue, in range
    });
    Forget();
    view_->Press(kReadRegistersButton);
    std::vector<std::string> trace = Trace();
    ASSERT_THAT(trace, SizeIs(kParameterCount + 1)) << "the refresh only reads";
    EXPECT_THAT(trace.back(), StartsWith("R 70 25 : "));
    EXPECT_EQ(Text(kRegisterField), "0x00");

    view_->RunPosted();  // the next turn of the event loop
    trace = Trace();
    ASSERT_THAT(trace, SizeIs(kParameterCount + 2));
    EXPECT_EQ(trace.back(), "W 70 30 03 11");
    EXPECT_EQ(Text(kRegisterField), "0x03");
    EXPECT_EQ(Text(kDataField), "0x11");
    EXPECT_EQ(Text(1012), "0x11");
    view_->RunPosted();
    EXPECT_THAT(Trace(), SizeIs(kParameterCount + 2)) << "written once";
}

struct LeftEditCase {
    int editId;
    const char* typed;
};

void PrintTo(const LeftEditCase& edit, std::ostream* out) {
    *out << edit.editId << " " << edit.typed;
}

class LeftEdit : public PanelFixture, public ::testing::WithParamInterface<LeftEditCase> {};

// The panel's side of the Qt window's StaleEdit: the focus leaving shows the value again.
TEST_P(LeftEdit, ShowsTheValueAgainWithoutBusTraffic) {
    OpenWindow({}, [](emu::I2cBus& bus) {
        SetRegister(bus, 0x1A, 0x01);  // manual white balance: the gain edits are enabled
        SetRegister(bus, 0x03, 0x11);  // Gamma 1 at its maximum
    });
    const LeftEditCase& edit = GetParam();
    const std::string shown = Text(edit.editId);
    view_->Retype(edit.editId, edit.typed);
    EXPECT_EQ(Text(edit.editId), edit.typed);
    view_->Leave(edit.editId);
    EXPECT_EQ(Text(edit.editId), shown);
    EXPECT_THAT(Trace(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(PartnerEdits, LeftEdit,
                         ::testing::Values(LeftEditCase{1011, "0xZZ"},  // Contrast
                                           LeftEditCase{1011, "1f"},
                                           LeftEditCase{1012, "0xFF"},    // clamped to 0x11
                                           LeftEditCase{1023, "0x1f"}));  // Red Gain
INSTANTIATE_TEST_SUITE_P(MatrixEdits, LeftEdit,
                         ::testing::Values(LeftEditCase{1071, "0xZZ"},  // Matrix RR
                                           LeftEditCase{1071, "4a"},
                                           LeftEditCase{1081, "0x"}));  // Matrix BB

}  // namespace
}  // namespace t9l53::testing
