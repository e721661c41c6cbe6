// The maintenance commands against the emulated camera.

#include <unistd.h>

#include "control_catalogue.h"
#include "panel_fixture.h"
#include "process_lock.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr std::size_t kRereadTransactions = kParameterCount + 1;  // all rows, serial number

const char* const kBootloaderWarning =
    "!!! Camera has been restarted and bootloader is now running !!!\n\nThe camera will not "
    "respond to commands from the \nGUI controller application\n\nTo leave the bootloader, power "
    "the camera off and on again.";

struct ItemCase {
    int item;
    const char* commandWrite;
    std::vector<unsigned> sleeps_;
    bool reread;
    std::vector<ShownMessage> messages_;
};

void PrintTo(const ItemCase& item, std::ostream* out) {
    *out << "item " << item.item;
}

// Answers every question with `yes`, keeping each question's caption.
class AnsweringQuestions {
  public:
    explicit AnsweringQuestions(bool yes)
        : previous_(SetQuestionFunction(
              [this, yes](MessageOwner, const std::string&, const std::string& caption) {
                  captions.push_back(caption);
                  return yes;
              })) {}
    ~AnsweringQuestions() { SetQuestionFunction(previous_); }
    AnsweringQuestions(const AnsweringQuestions&) = delete;
    AnsweringQuestions& operator=(const AnsweringQuestions&) = delete;

    std::vector<std::string> captions;

  private:
    QuestionFunction previous_;
};

class MaintenanceItem : public testing::PanelFixture,
                        public ::testing::WithParamInterface<ItemCase> {};

TEST_P(MaintenanceItem, GivesItsCommandThenWaitsRereadsAndTells) {
    const ItemCase& item = GetParam();
    OpenWindow();
    const AnsweringQuestions yes(true);
    Choose(kMaintenanceList, item.item);
    // Asked first: the two commands this program cannot take back, by their list text.
    const std::string text(kMaintenanceActions[static_cast<std::size_t>(item.item)].text);
    EXPECT_EQ(yes.captions, (item.item == 4 || item.item == 10 ? std::vector<std::string>{text}
                                                               : std::vector<std::string>{}));

    const std::vector<std::string> trace = Trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace[0], item.commandWrite);
    EXPECT_EQ(trace.size(), 1 + (item.reread ? kRereadTransactions : 0));
    if (item.reread) {
        EXPECT_THAT(trace[1], StartsWith("R 70 31 00 : "));
        EXPECT_THAT(trace.back(), StartsWith("R 70 25 : "));
    }
    EXPECT_THAT(sleeps_, ElementsAreArray(item.sleeps_));
    EXPECT_THAT(messages_, ElementsAreArray(item.messages_));
    const unsigned code = std::stoul(std::string(item.commandWrite).substr(11), nullptr, 16);
    EXPECT_EQ(Text(kRegisterField), "0xF0");
    char data[8];
    std::snprintf(data, sizeof data, "0x%02X", code);
    EXPECT_EQ(Text(kDataField), data);
    EXPECT_EQ(PanelBits(), code);
    EXPECT_EQ(view_->Selection(kMaintenanceList), item.item) << "the list keeps the choice";
}

INSTANTIATE_TEST_SUITE_P(
    EveryItem, MaintenanceItem,
    ::testing::Values(
        ItemCase{1, "W 70 30 F0 01", {}, false, {}}, ItemCase{2, "W 70 30 F0 02", {}, true, {}},
        ItemCase{
            3,
            "W 70 30 F0 04",
            {},
            true,
            {{"After restoring calibration defaults the camera needs to be rebooted.", "Message"}}},
        ItemCase{
            4,
            "W 70 30 F0 08",
            {},
            true,
            {{"After restoring factory defaults the camera needs to be rebooted.", "Message"}}},
        ItemCase{5, "W 70 30 F0 10", {1000}, false, {}},
        ItemCase{6, "W 70 30 F0 20", {2000}, true, {}},
        ItemCase{7, "W 70 30 F0 40", {2000}, true, {}},
        ItemCase{8, "W 70 30 F0 80", {2000}, true, {}},
        ItemCase{9, "W 70 30 F0 99", {2000}, true, {}},
        ItemCase{10, "W 70 30 F0 A5", {}, false, {{kBootloaderWarning, "Warning"}}}));

using MaintenanceTest = testing::PanelFixture;

// Another program holds the adapter for all of the wait: the command is not sent, and the status
// line says so (it used to say nothing, as if the command had been given).
TEST_F(MaintenanceTest, ACommandNotSentForABusyAdapterSaysSoOnTheStatusLine) {
    OpenWindow();
    ProcessLock otherProgram;
    ASSERT_EQ(otherProgram.TryTake("adapter-I2CKESTRONEL"), ProcessLock::Attempt::Taken);
    Forget();
    Choose(kMaintenanceList, 9);
    EXPECT_THAT(Trace(), IsEmpty());
    EXPECT_THAT(messages_, IsEmpty());
    EXPECT_EQ(view_->StatusLine(),
              "\"Reboot\" not sent: the adapter is in use by another program (PID " +
                  std::to_string(::getpid()) + "); close that program and try again");
}

TEST_F(MaintenanceTest, RebootShowsTheCodeAndItsBits) {
    OpenWindow();
    Choose(kMaintenanceList, 9);
    EXPECT_EQ(PanelBits(), 0x99);
    EXPECT_TRUE(view_->Checked(1113));
    EXPECT_TRUE(view_->Checked(1121));
    EXPECT_TRUE(view_->Checked(1124));
    EXPECT_TRUE(view_->Checked(1132));
}

// "Read Registers" with a camera that acknowledges nothing: the first row's read fails.
constexpr const char* kBrightnessNotReadMessage =
    "Could not read registers from Camera\n"
    "Reading register 0x00 (Brightness) failed: the camera did not acknowledge (NACK at "
    "address 0x70); check the camera's power and wiring and its address (device = in the "
    "settings), then press \"Read Registers\"\n"
    "Registers from 0x00 on were not read from the camera: they keep the values shown before.";

// The design gives these at once; the window asks, No preselected, and No sends nothing.
TEST_F(MaintenanceTest, NoToTheQuestionSendsNothing) {
    OpenWindow();
    for (const int item : {4, 10}) {
        const AnsweringQuestions no(false);
        Forget();
        Choose(kMaintenanceList, item);
        EXPECT_EQ(no.captions.size(), 1u) << item;
        EXPECT_THAT(Trace(), IsEmpty()) << item;
        EXPECT_THAT(messages_, IsEmpty()) << item;
    }
}

TEST_F(MaintenanceTest, AfterTheBootloaderTheCameraAnswersNothing) {
    OpenWindow();
    {
        const AnsweringQuestions yes(true);
        Choose(kMaintenanceList, 10);
    }
    Forget();
    view_->Press(kReadRegistersButton);
    EXPECT_THAT(messages_, ElementsAre(ShownMessage{kBrightnessNotReadMessage, "ERROR"}));
    EXPECT_THAT(Trace().front(), EndsWith("NACK"));
}

TEST_F(MaintenanceTest, EmptyItemDoesNothing) {
    OpenWindow();
    panel_->ShowRegisterValue(0x12, 0x34);
    Choose(kMaintenanceList, 0);
    EXPECT_THAT(Trace(), IsEmpty());
    EXPECT_THAT(sleeps_, IsEmpty());
    EXPECT_THAT(messages_, IsEmpty());
    EXPECT_EQ(Text(kRegisterField), "0x12");
}

TEST_F(MaintenanceTest, SaveRegistersSendsTheStoreCommandAndNothingElse) {
    OpenWindow();
    panel_->ShowRegisterValue(0x12, 0x34);
    view_->Press(kSaveRegistersButton);
    EXPECT_THAT(Trace(), ElementsAre("W 70 30 F0 01"));
    EXPECT_EQ(Text(kRegisterField), "0x12");
    EXPECT_EQ(Text(kDataField), "0x34");
    EXPECT_EQ(TheParameterTable().Value(MaintenanceCommand), 0x01);

    Forget();
    Choose(kMaintenanceList, 1);
    EXPECT_THAT(Trace(), ElementsAre("W 70 30 F0 01"));
    EXPECT_EQ(Text(kRegisterField), "0xF0");
    EXPECT_EQ(Text(kDataField), "0x01");
}

TEST_F(MaintenanceTest, ResetRegistersWaitsRereadsAndShowsTheCommandRegister) {
    OpenWindow();
    view_->Press(kResetRegistersButton);
    const std::vector<std::string> trace = Trace();
    ASSERT_EQ(trace.size(), 1 + kRereadTransactions);
    EXPECT_EQ(trace[0], "W 70 30 F0 00");
    EXPECT_THAT(sleeps_, ElementsAre(1000));
    EXPECT_EQ(Text(kRegisterField), "0xF0");
    EXPECT_EQ(Text(kDataField), "0x00");
}

TEST_F(MaintenanceTest, ResetRegistersWithASilentCameraSaysNothing) {
    emu::AdapterOptions options;
    options.bus.silent = true;
    OpenWindow(options);
    panel_->ShowRegisterValue(0x12, 0x34);
    view_->Press(kResetRegistersButton);
    ASSERT_FALSE(Trace().empty());
    EXPECT_THAT(Trace().front(), StartsWith("W 70 30 F0 00"));
    EXPECT_THAT(sleeps_, ElementsAre(1000));
    EXPECT_THAT(messages_, IsEmpty());
    EXPECT_EQ(Text(kRegisterField), "0xF0");
    EXPECT_EQ(Text(kDataField), "0x00");
}

TEST_F(MaintenanceTest, ReadRegistersWithASilentCameraReportsOnceAndShowsTheTable) {
    emu::AdapterOptions options;
    options.bus.silent = true;
    OpenWindow(options);
    panel_->ShowRegisterValue(0x12, 0x34);
    TheParameterTable().Store(Brightness, 0x21);
    view_->Press(kReadRegistersButton);
    EXPECT_THAT(messages_, ElementsAre(ShownMessage{kBrightnessNotReadMessage, "ERROR"}));
    EXPECT_EQ(view_->SliderPosition(1005), 0x21);
    EXPECT_EQ(Text(kRegisterField), "0x00");
    EXPECT_EQ(Text(kDataField), "0x00");
    EXPECT_EQ(PanelBits(), 0x00);
}

TEST_F(MaintenanceTest, ReadRegistersTakesTheCameraValues) {
    OpenWindow();
    adapter_->WithBus([](emu::I2cBus& bus) { SetRegister(bus, 0x00, 0x21); });
    Forget();
    view_->Press(kReadRegistersButton);
    EXPECT_EQ(Trace().size(), kRereadTransactions);
    EXPECT_EQ(view_->SliderPosition(1005), 0x21);
    EXPECT_THAT(messages_, IsEmpty());
}

}  // namespace
}  // namespace t9l53
