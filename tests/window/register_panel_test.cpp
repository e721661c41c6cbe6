// The register panel against the emulated camera.
#include "control_catalogue.h"
#include "panel_fixture.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::StartsWith;

using RegisterPanelTest = testing::PanelFixture;

struct StepCase {
    int button;
    int field;
    const char* text;
};

void PrintTo(const StepCase& step, std::ostream* out) {
    *out << "button " << step.button << " at " << step.text;
}

class StepAtTheEnd : public testing::PanelFixture,
                     public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepAtTheEnd, DoesNothing) {
    OpenWindow();
    view_->Replace(kRegisterField, "0x00");
    view_->Replace(kDataField, "0x00");
    view_->Replace(GetParam().field, GetParam().text);
    Forget();
    view_->Press(GetParam().button);
    EXPECT_THAT(Trace(), IsEmpty());
    EXPECT_THAT(messages_, IsEmpty());
    EXPECT_EQ(Text(GetParam().field), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Limits, StepAtTheEnd,
                         ::testing::Values(StepCase{kRegisterPlusButton, kRegisterField, "0xFF"},
                                           StepCase{kRegisterMinusButton, kRegisterField, "0x00"},
                                           StepCase{kDataPlusButton, kDataField, "0xFF"},
                                           StepCase{kDataMinusButton, kDataField, "0x00"}));

TEST_F(RegisterPanelTest, WriteStoresWritesAndRefreshesQuickly) {
    OpenWindow();
    TheParameterTable().Store(Brightness, 0x33);  // shows only after a refresh
    view_->Replace(kRegisterField, "0x2B");
    view_->Replace(kDataField, "0x10");
    Forget();
    view_->Press(kRegisterWriteButton);
    EXPECT_THAT(Trace(), ElementsAre("W 70 30 2B 10"));  // no serial number read: Quick
    EXPECT_EQ(TheParameterTable().Value(CcrMode), 0x10);
    EXPECT_EQ(Text(1148), "0x10");
    EXPECT_EQ(view_->SliderPosition(1005), 0x33);
    EXPECT_THAT(messages_, IsEmpty());
}

TEST_F(RegisterPanelTest, RegisterWithoutARowIsReportedWithTheFixedStatuses) {
    OpenWindow();
    view_->Replace(kRegisterField, "0x50");
    view_->Replace(kDataField, "0x12");
    Forget();
    view_->Press(kRegisterReadButton);
    EXPECT_THAT(messages_, ElementsAre(ShownMessage{"[ERROR] ReadReg 0xFFFFFFFF", "Error"}));
    EXPECT_EQ(Text(kDataField), "0x12");

    TheParameterTable().Store(Brightness, 0x33);
    messages_.clear();
    view_->Press(kRegisterWriteButton);
    EXPECT_THAT(messages_, ElementsAre(ShownMessage{"[ERROR] RegWrite 0x1", "Error"}));
    EXPECT_EQ(view_->SliderPosition(1005), 0x33) << "the refresh follows the message";
    EXPECT_THAT(Trace(), IsEmpty());
}

TEST_F(RegisterPanelTest, FailedAccessesReportTheLinkStatus) {
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{0x31, 0x07}, {0x30, 0x07}};
    OpenWindow(options);
    view_->Replace(kRegisterField, "0x07");
    view_->Replace(kDataField, "0x44");
    Forget();
    view_->Press(kRegisterReadButton);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_THAT(messages_[0].text, StartsWith("[ERROR] ReadReg 0x"));
    EXPECT_NE(messages_[0].text, "[ERROR] ReadReg 0x0");
    EXPECT_THAT(messages_[0].text,
                EndsWith("\nthe camera did not acknowledge (NACK at address 0x70); check the "
                         "camera's power and wiring and its address (device = in the settings), "
                         "then press \"Read Registers\""));
    EXPECT_EQ(Text(kDataField), "0x44");

    messages_.clear();
    view_->Press(kRegisterWriteButton);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_THAT(messages_[0].text, StartsWith("[ERROR] RegWrite 0x"));
    EXPECT_THAT(messages_[0].text,
                EndsWith("\nthe camera did not acknowledge (NACK at address 0x70); check the "
                         "camera's power and wiring and its address (device = in the settings), "
                         "then press \"Read Registers\""));
    EXPECT_EQ(messages_[0].caption, "Error");
    EXPECT_EQ(TheParameterTable().Value(Hue), 0x44) << "the row keeps what was meant";
    EXPECT_EQ(view_->SliderPosition(1016), 0x44);
}

TEST_F(RegisterPanelTest, BitBoxChangesTheDataFieldOnly) {
    OpenWindow();
    view_->Replace(kDataField, "0x00");
    Forget();
    view_->Click(1113);
    EXPECT_EQ(Text(kDataField), "0x80");
    EXPECT_EQ(PanelBits(), 0x80);
    view_->Click(1132);
    EXPECT_EQ(Text(kDataField), "0x81");
    view_->Click(1113);
    EXPECT_EQ(Text(kDataField), "0x01");
    EXPECT_THAT(Trace(), IsEmpty());
}

TEST_F(RegisterPanelTest, BoxesFollowTheDataFieldOnlyWhenItIsComplete) {
    OpenWindow();
    panel_->ShowRegisterValue(0x00, 0x81);
    view_->Replace(kDataField, "");
    Type(kDataField, "0x5");
    EXPECT_EQ(PanelBits(), 0x81);
    Type(kDataField, "A");
    EXPECT_EQ(PanelBits(), 0x5A);
    EXPECT_THAT(Trace(), IsEmpty());
}

TEST_F(RegisterPanelTest, OnlyTheFirstFourCharactersOfTheRegisterFieldCount) {
    OpenWindow({}, [](emu::I2cBus& bus) { SetRegister(bus, 0x12, 0x05); });
    view_->Replace(kRegisterField, "0x123");
    Forget();
    view_->Press(kRegisterReadButton);
    EXPECT_THAT(Trace(), ElementsAre("R 70 31 12 : 05"));
    EXPECT_EQ(Text(kDataField), "0x05");
    view_->Replace(kDataField, "0x07");
    view_->Press(kRegisterWriteButton);
    EXPECT_EQ(Trace().back(), "W 70 30 12 07");
}

TEST_F(RegisterPanelTest, ReadStoresTheValueWithoutRefreshing) {
    OpenWindow();
    adapter_->WithBus([](emu::I2cBus& bus) { SetRegister(bus, 0x00, 0x42); });
    const int sliderBefore = view_->SliderPosition(1005);
    view_->Replace(kRegisterField, "0x00");
    view_->Press(kRegisterReadButton);
    EXPECT_EQ(Text(kDataField), "0x42");
    EXPECT_EQ(TheParameterTable().Value(Brightness), 0x42);
    EXPECT_EQ(view_->SliderPosition(1005), sliderBefore);
}

TEST_F(RegisterPanelTest, PlusAndMinusStepAndAccess) {
    OpenWindow({}, [](emu::I2cBus& bus) { SetRegister(bus, 0x08, 0x2E); });
    view_->Replace(kRegisterField, "0x07");
    Forget();
    view_->Press(kRegisterPlusButton);
    EXPECT_EQ(Text(kRegisterField), "0x08");
    EXPECT_THAT(Trace(), ElementsAre("R 70 31 08 : 2E"));
    EXPECT_EQ(Text(kDataField), "0x2E");

    Forget();
    view_->Press(kDataPlusButton);
    EXPECT_THAT(Trace(), ElementsAre("W 70 30 08 2F"));
    EXPECT_EQ(Text(kDataField), "0x2F");
    EXPECT_EQ(view_->SliderPosition(1017), 0x2F);
    view_->Press(kDataMinusButton);
    EXPECT_EQ(Trace().back(), "W 70 30 08 2E");

    Forget();
    view_->Replace(kRegisterField, "0x4D");
    view_->Press(kRegisterMinusButton);
    EXPECT_EQ(Text(kRegisterField), "0x4C");
    view_->Press(kRegisterPlusButton);  // 0x4D has no row
    EXPECT_THAT(messages_, ElementsAre(ShownMessage{"[ERROR] ReadReg 0xFFFFFFFF", "Error"}));
}

TEST_F(RegisterPanelTest, MalformedFieldsMakeNoAccess) {
    OpenWindow();
    const std::vector<std::pair<const char*, const char*>> fields = {
        {"0x", "0x10"}, {"12", "0x10"}, {"0X12", "0x10"}, {"0xZ1", "0x10"}, {"0x12", "zz"}};
    for (const auto& [registerText, dataText] : fields) {
        SCOPED_TRACE(std::string(registerText) + " / " + dataText);
        view_->Replace(kRegisterField, registerText);
        view_->Replace(kDataField, dataText);
        Forget();
        view_->Press(kRegisterWriteButton);
        view_->Press(kDataPlusButton);
        EXPECT_THAT(Trace(), IsEmpty());
        ASSERT_FALSE(messages_.empty());
        EXPECT_EQ(messages_[0], (ShownMessage{"Invalid register or data field", "Error"}));
    }
}

}  // namespace
}  // namespace t9l53
