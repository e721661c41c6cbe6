#include "output_format.h"

#include <gmock/gmock.h>

#include <sstream>

namespace t9l53 {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(FormatAlignedTable, PadsEveryColumnButTheLast) {
    EXPECT_EQ(FormatAlignedTable({{"a", "bb", "c"}, {"ccc", "d", "eeee"}}),
              "a    bb  c\n"
              "ccc  d   eeee\n");
    EXPECT_EQ(FormatAlignedTable({}), "");
}

TEST(JsonString, EscapesQuotesBackslashesAndControls) {
    EXPECT_EQ(JsonString("plain"), "\"plain\"");
    EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(JsonString("line\nend\x01"), "\"line\\u000Aend\\u0001\"");
}

TEST(FormatDump, TableHasAHeaderAndEveryRowInOrder) {
    const auto lines = Lines(FormatDumpTable(kInitialParameterRows));
    ASSERT_EQ(lines.size(), kParameterCount + 1);
    // Widest name: ColorSuppressionEnable (22 characters), then two blanks.
    EXPECT_EQ(lines[0], "Name                    Register  Value  Maximum");
    EXPECT_EQ(lines[1], "Brightness              0x00      0x80   0xFF");
    EXPECT_EQ(lines[4], "Gamma1                  0x03      0x00   0x11");
    EXPECT_EQ(lines[100], "CameraType              0xF4      0x00   0xFF");
    EXPECT_EQ(lines[110], "FirmwareMajor           0xFF      0x00   0xFF");
}

// A failed read ends the dump with its row marked; the columns keep their widths.
TEST(FormatDump, AFailedReadEndsTheDumpWithItsRowMarked) {
    const std::span<const ParameterEntry> read(kInitialParameterRows.data(), 2);
    EXPECT_EQ(FormatDumpTable(read, &kInitialParameterRows[2]),
              "Name        Register  Value  Maximum\n"
              "Brightness  0x00      0x80   0xFF\n"
              "Contrast    0x01      0x40   0xFF\n"
              "Mirror      0x02      error  0x03\n");
    EXPECT_EQ(FormatDumpJson({}, &kInitialParameterRows[0]),
              "[\n"
              R"(  {"name": "Brightness", "register": 0, "value": null, "maximum": 255})"
              "\n]\n");
}

TEST(FormatDump, JsonIsAnArrayOfOneObjectPerRow) {
    const auto lines = Lines(FormatDumpJson(kInitialParameterRows));
    ASSERT_EQ(lines.size(), kParameterCount + 2);
    EXPECT_EQ(lines.front(), "[");
    EXPECT_EQ(lines[1],
              R"(  {"name": "Brightness", "register": 0, "value": 128, "maximum": 255},)");
    EXPECT_EQ(lines[110],
              R"(  {"name": "FirmwareMajor", "register": 255, "value": 0, "maximum": 255})");
    EXPECT_EQ(lines.back(), "]");
}

CameraInfo SampleInfo() {
    CameraInfo info;
    info.firmwareMajor = 1;
    info.firmwareMinor = 23;
    info.cameraType = 2;
    info.frameRate = 25;
    for (std::uint8_t i = 0; i < 16; ++i) {
        info.serial[i] = i;
    }
    info.adapter = "Kestronel I2C Dongle";
    info.address = 0x70;
    info.speed = 100000;
    info.settingsFile = "./settings.cfg";
    info.settingsFileText = "./settings.cfg";
    info.settingsWarnings = 1;
    return info;
}

// The title's form: whole kHz, cut as the title cuts it; below 1 kHz in Hz.
TEST(BusSpeedText, AsTheWindowsTitleSaysIt) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {6300, "6kHz"}, {100000, "100kHz"}, {400000, "400kHz"}, {1000, "1kHz"},
        {999, "999Hz"}, {5, "5Hz"},         {0, "0Hz"}};
    for (const auto& [speed, text] : cases) {
        EXPECT_EQ(BusSpeedText(speed), text) << speed;
    }
}

TEST(FormatInfo, AlignedLines) {
    EXPECT_EQ(FormatInfoText(SampleInfo()),
              "Firmware version  1.23\n"
              "Camera type       TVI 25fps (2)\n"
              "Frame rate        25 Hz\n"
              "Serial number     0x0F0E0D0C0B0A09080706050403020100\n"
              "Adapter           Kestronel I2C Dongle\n"
              "Address           0x70\n"
              "Speed             100kHz\n"
              "Settings file     ./settings.cfg\n"
              "Warnings          1 (t9l53ctl settings lists them)\n");
}

TEST(FormatInfo, TheKernelDriversSpeedAndNoFile) {
    CameraInfo info = SampleInfo();
    info.speed.reset();
    info.settingsFile.clear();
    info.settingsWarnings = 0;
    EXPECT_THAT(FormatInfoText(info),
                ::testing::HasSubstr("Speed             set by the kernel driver\n"));
    EXPECT_THAT(
        FormatInfoJson(info),
        ::testing::HasSubstr(R"("speed": null, "settings_file": null, "settings_warnings": 0})"));
}

TEST(FormatInfo, Json) {
    EXPECT_EQ(FormatInfoJson(SampleInfo()),
              R"({"firmware_version": "1.23", "camera_type": 2, "camera_type_text": "TVI 25fps", )"
              R"("frame_rate": 25, "serial_number": "0x0F0E0D0C0B0A09080706050403020100", )"
              R"("adapter": "Kestronel I2C Dongle", "address": 112, "speed": 100000, )"
              R"("settings_file": "./settings.cfg", "settings_warnings": 1})"
              "\n");
}

}  // namespace
}  // namespace t9l53
