// The register panel against the emulated camera.
#include "control_catalogue.h"
#include "window_fixture.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::StartsWith;

using RegisterPanelTest = WindowTest;

void SetField(QLineEdit* field, const char* text) {
    field->setText(QString::fromLatin1(text));
}

struct StepCase {
    int button;
    int field;
    const char* text;
};

void PrintTo(const StepCase& step, std::ostream* out) {
    *out << "button " << step.button << " at " << step.text;
}

class StepAtTheEnd : public WindowTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepAtTheEnd, DoesNothing) {
    OpenWindow();
    SetField(Edit(kRegisterField), "0x00");
    SetField(Edit(kDataField), "0x00");
    SetField(Edit(GetParam().field), GetParam().text);
    Forget();
    Button(GetParam().button)->click();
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
    SetField(Edit(kRegisterField), "0x2B");
    SetField(Edit(kDataField), "0x10");
    Forget();
    Button(kRegisterWriteButton)->click();
    EXPECT_THAT(Trace(), ElementsAre("W 70 30 2B 10"));  // no serial number read: Quick
    EXPECT_EQ(TheParameterTable().Value(CcrMode), 0x10);
    EXPECT_EQ(Text(1148), "0x10");
    EXPECT_EQ(Slider(1005)->value(), 0x33);
    EXPECT_THAT(messages_, IsEmpty());
}

TEST_F(RegisterPanelTest, RegisterWithoutARowIsReportedWithTheFixedStatuses) {
    OpenWindow();
    SetField(Edit(kRegisterField), "0x50");
    SetField(Edit(kDataField), "0x12");
    Forget();
    Button(kRegisterReadButton)->click();
    EXPECT_THAT(messages_, ElementsAre(ShownMessage{"[ERROR] ReadReg 0xFFFFFFFF", "Error"}));
    EXPECT_EQ(Text(kDataField), "0x12");

    TheParameterTable().Store(Brightness, 0x33);
    messages_.clear();
    Button(kRegisterWriteButton)->click();
    EXPECT_THAT(messages_, ElementsAre(ShownMessage{"[ERROR] RegWrite 0x1", "Error"}));
    EXPECT_EQ(Slider(1005)->value(), 0x33) << "the refresh follows the message";
    EXPECT_THAT(Trace(), IsEmpty());
}

TEST_F(RegisterPanelTest, FailedAccessesReportTheLinkStatus) {
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{0x31, 0x07}, {0x30, 0x07}};
    OpenWindow(options);
    SetField(Edit(kRegisterField), "0x07");
    SetField(Edit(kDataField), "0x44");
    Forget();
    Button(kRegisterReadButton)->click();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_THAT(messages_[0].text, StartsWith("[ERROR] ReadReg 0x"));
    EXPECT_NE(messages_[0].text, "[ERROR] ReadReg 0x0");
    EXPECT_THAT(messages_[0].text,
                EndsWith("\nthe camera did not acknowledge (NACK at address 0x70)"));
    EXPECT_EQ(Text(kDataField), "0x44");

    messages_.clear();
    Button(kRegisterWriteButton)->click();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_THAT(messages_[0].text, StartsWith("[ERROR] RegWrite 0x"));
    EXPECT_THAT(messages_[0].text,
                EndsWith("\nthe camera did not acknowledge (NACK at address 0x70)"));
    EXPECT_EQ(messages_[0].caption, "Error");
    EXPECT_EQ(TheParameterTable().Value(Hue), 0x44) << "the row keeps what was meant";
    EXPECT_EQ(Slider(1016)->value(), 0x44);
}

TEST_F(RegisterPanelTest, BitBoxChangesTheDataFieldOnly) {
    OpenWindow();
    SetField(Edit(kDataField), "0x00");
    Forget();
    Box(1113)->click();
    EXPECT_EQ(Text(kDataField), "0x80");
    EXPECT_EQ(PanelBits(), 0x80);
    Box(1132)->click();
    EXPECT_EQ(Text(kDataField), "0x81");
    Box(1113)->click();
    EXPECT_EQ(Text(kDataField), "0x01");
    EXPECT_THAT(Trace(), IsEmpty());
}

TEST_F(RegisterPanelTest, BoxesFollowTheDataFieldOnlyWhenItIsComplete) {
    OpenWindow();
    panel_->ShowRegisterValue(0x00, 0x81);
    Edit(kDataField)->clear();
    Type(kDataField, "0x5");
    EXPECT_EQ(PanelBits(), 0x81);
    Type(kDataField, "A");
    EXPECT_EQ(PanelBits(), 0x5A);
    EXPECT_THAT(Trace(), IsEmpty());
}

TEST_F(RegisterPanelTest, OnlyTheFirstFourCharactersOfTheRegisterFieldCount) {
    OpenWindow({}, [](emu::I2cBus& bus) { SetRegister(bus, 0x12, 0x05); });
    SetField(Edit(kRegisterField), "0x123");
    Forget();
    Button(kRegisterReadButton)->click();
    EXPECT_THAT(Trace(), ElementsAre("R 70 31 12 : 05"));
    EXPECT_EQ(Text(kDataField), "0x05");
    SetField(Edit(kDataField), "0x07");
    Button(kRegisterWriteButton)->click();
    EXPECT_EQ(Trace().back(), "W 70 30 12 07");
}

TEST_F(RegisterPanelTest, ReadStoresTheValueWithoutRefreshing) {
    OpenWindow();
    adapter_->WithBus([](emu::I2cBus& bus) { SetRegister(bus, 0x00, 0x42); });
    const int sliderBefore = Slider(1005)->value();
    SetField(Edit(kRegisterField), "0x00");
    Button(kRegisterReadButton)->click();
    EXPECT_EQ(Text(kDataField), "0x42");
    EXPECT_EQ(TheParameterTable().Value(Brightness), 0x42);
    EXPECT_EQ(Slider(1005)->value(), sliderBefore);
}

TEST_F(RegisterPanelTest, PlusAndMinusStepAndAccess) {
    OpenWindow({}, [](emu::I2cBus& bus) { SetRegister(bus, 0x08, 0x2E); });
    SetField(Edit(kRegisterField), "0x07");
    Forget();
    Button(kRegisterPlusButton)->click();
    EXPECT_EQ(Text(kRegisterField), "0x08");
    EXPECT_THAT(Trace(), ElementsAre("R 70 31 08 : 2E"));
    EXPECT_EQ(Text(kDataField), "0x2E");

    Forget();
    Button(kDataPlusButton)->click();
    EXPECT_THAT(Trace(), ElementsAre("W 70 30 08 2F"));
    EXPECT_EQ(Text(kDataField), "0x2F");
    EXPECT_EQ(Slider(1017)->value(), 0x2F);
    Button(kDataMinusButton)->click();
    EXPECT_EQ(Trace().back(), "W 70 30 08 2E");

    Forget();
    SetField(Edit(kRegisterField), "0x4D");
    Button(kRegisterMinusButton)->click();
    EXPECT_EQ(Text(kRegisterField), "0x4C");
    Button(kRegisterPlusButton)->click();  // 0x4D has no row
    EXPECT_THAT(messages_, ElementsAre(ShownMessage{"[ERROR] ReadReg 0xFFFFFFFF", "Error"}));
}

TEST_F(RegisterPanelTest, MalformedFieldsMakeNoAccess) {
    OpenWindow();
    const std::vector<std::pair<const char*, const char*>> fields = {
        {"0x", "0x10"}, {"12", "0x10"}, {"0X12", "0x10"}, {"0xZ1", "0x10"}, {"0x12", "zz"}};
    for (const auto& [registerText, dataText] : fields) {
        SCOPED_TRACE(std::string(registerText) + " / " + dataText);
        SetField(Edit(kRegisterField), registerText);
        SetField(Edit(kDataField), dataText);
        Forget();
        Button(kRegisterWriteButton)->click();
        Button(kDataPlusButton)->click();
        EXPECT_THAT(Trace(), IsEmpty());
        ASSERT_FALSE(messages_.empty());
        EXPECT_EQ(messages_[0], (ShownMessage{"Invalid register or data field", "Error"}));
    }
}

}  // namespace
}  // namespace t9l53
