// The camera model through the bus: each case is a run of transactions written as the trace
// lines they must produce, so the bytes read and every acknowledge are checked.
#include <gtest/gtest.h>

#include <memory>

#include "bus_script.h"

namespace t9l53::emu {
namespace {

struct ScriptCase {
    const char* name;
    std::vector<std::string> script;
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.name;
}

class CameraScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(CameraScriptTest, TracesExactlyTheScript) {
    auto trace = std::make_shared<MemoryTrace>();
    BusOptions options;
    options.trace = trace;
    I2cBus bus(options);
    EXPECT_EQ(test::RunScript(bus, *trace, GetParam().script), GetParam().script);
}

const ScriptCase kCameraCases[] = {
    {"PowerOnValuesFromTheTable",
     {"R 70 31 00 : 80 40 01", "R 70 31 2C : 27 83 84", "R 70 31 70 : E1", "R 70 31 F6 : A5"}},
    {"RegistersWithoutRowStartAtZero", {"R 70 31 4D : 00 00", "R 70 31 F1 : 00"}},
    {"IdentityRegisters", {"R 70 31 F4 : 03 1E", "R 70 31 FE : 17 01"}},
    {"IdentityIsReadOnly",
     {"W 70 30 F4 09", "W 70 30 FF 07", "R 70 31 F4 : 03", "R 70 31 FF : 01"}},
    {"WriteThenReadBack", {"W 70 30 1F 80", "R 70 31 1F : 80", "W 70 30 00 1F", "R 70 31 00 : 1F"}},
    {"WritesAndReadsRunOnToTheNextRegister",
     {"W 70 30 10 01 02 03", "R 70 31 10 : 01 02 03", "R 70 31 FF : 01 80"}},
    {"ReadWithoutWritePhaseContinues", {"R 70 31 00 : 80", "R 70 : 40", "R 70 : 01"}},
    {"ReadPointerStartsAtRegisterZero", {"R 70 : 80"}},
    {"ZeroLengthTransactionsAreAcknowledged", {"W 70", "R 70 :", "R 70 : 80"}},
    {"SerialNumberAtOneByteSubAddress",
     {"R 70 25 : 54 39 4C 35 33 45 4D 55 30 30 30 30 30 30 30 31"}},
    {"SerialNumberIsReadOnly", {"W 70 25 00 00", "R 70 25 : 54 39"}},
    {"EepromFactoryChunk", {"R 70 A1 10 : 81 88 8F 96 9D A4 AB B2 B9 C0 C7 CE D5 DC E3 EA"}},
    {"EepromLastChunkOfLastPage", {"R 70 A7 F0 : 61 68 6F 76 7D 84 8B 92 99 A0 A7 AE B5 BC C3 CA"}},
    {"EepromReadRunsIntoTheNextPage",
     {"R 70 A3 F0 : E1 E8 EF F6 FD 04 0B 12 19 20 27 2E 35 3C 43 4A", "R 70 : 91 98 9F A6"}},
    {"EepromWriteThenRead",
     {"W 70 A4 20 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F",
      "R 70 A5 20 : 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F",
      "R 70 A5 10 : 01 08 0F 16 1D 24 2B 32 39 40 47 4E 55 5C 63 6A 00"}},
    {"EepromWriteWrapsInsideItsChunk",
     {"W 70 A0 1E AA BB CC", "R 70 A1 10 : CC 88", "R 70 A1 1E : AA BB F1"}},
    {"DataAfterAReadSubAddressIsIgnored", {"W 70 31 05 77", "R 70 31 05 : 00"}},
    {"ReadAtAWriteSubAddressGivesFF", {"R 70 30 00 : FF FF", "R 70 12 34 : FF"}},
    {"UnknownSubAddressWriteIsIgnored", {"W 70 12 34 AA BB", "R 70 31 34 : 3F"}},
    {"StoreThenRestartWithStored",
     {"W 70 30 00 11", "W 70 30 F0 01", "W 70 30 00 22", "R 70 31 00 : 22", "W 70 30 F0 20",
      "R 70 31 00 : 11", "R 70 31 F0 : 00"}},
    {"ResetRegistersLoadsTheStoredSettings", {"W 70 30 01 55", "W 70 30 F0 00", "R 70 31 01 : 40"}},
    {"RecoverFactoryKeepsCalibration",
     {"W 70 30 00 11", "W 70 30 36 01", "W 70 30 F0 01", "W 70 30 F0 02", "R 70 31 00 : 80",
      "R 70 31 36 : 01", "W 70 30 F0 20", "R 70 31 00 : 80", "R 70 31 36 : 01"}},
    {"RecoverCalibrationOnly",
     {"W 70 30 00 11", "W 70 30 36 01 02", "W 70 30 F0 01", "W 70 30 F0 04", "R 70 31 36 : 58 66",
      "R 70 31 00 : 11", "W 70 30 F0 99", "R 70 31 36 : 58", "R 70 31 00 : 11"}},
    {"RecoverAllToFactory",
     {"W 70 30 00 11", "W 70 30 36 01", "W 70 30 F0 01", "W 70 30 F0 08", "R 70 31 00 : 80",
      "R 70 31 36 : 58", "W 70 30 F0 99", "R 70 31 00 : 80"}},
    {"RestartWithCurrentKeepsValuesAndResetsPointer",
     {"W 70 30 00 11", "R 70 31 10 : 10", "W 70 30 F0 10", "R 70 : 11", "R 70 31 F0 : 00"}},
    {"RestartWithFactoryRegistersKeepsCalibration",
     {"W 70 30 00 11", "W 70 30 36 01", "W 70 30 F0 40", "R 70 31 00 : 80", "R 70 31 36 : 01"}},
    {"RestartWithFactoryDefaults",
     {"W 70 30 00 11", "W 70 30 36 01", "W 70 30 F0 80", "R 70 31 00 : 80", "R 70 31 36 : 58"}},
    {"RebootLoadsStoredSettings",
     {"W 70 30 00 11", "W 70 30 F0 01", "W 70 30 00 33", "W 70 30 F0 99", "R 70 31 00 : 11"}},
    {"UnknownCommandCodeIsOnlyKept",
     {"W 70 30 00 11", "W 70 30 F0 55", "R 70 31 F0 : 55 00", "R 70 31 00 : 11"}},
    {"BootloaderAcknowledgesNothingAfterwards",
     {"W 70 30 F0 A5", "R 70 31 00 : NACK", "W 70 30 00 01 NACK", "W 70 NACK", "W 70 30 F0 99 NACK",
      "R 70 : NACK"}},
    {"PushWhiteAutoReportsDoneOnTheThirdRead",
     {"W 70 30 1A 10", "R 70 31 1A : 10", "R 70 31 1A : 10", "R 70 31 1A : 11", "R 70 31 1A : 11",
      "R 70 31 60 : 7A 01 00 01 C3 01"}},
    {"PushWhiteResultsSurviveTheProgramClearingThem",
     {"W 70 30 1A 10", "R 70 31 1A : 10", "R 70 31 1A : 10", "R 70 31 1A : 11", "W 70 30 60 00",
      "W 70 30 61 00", "W 70 30 62 00", "W 70 30 63 00", "W 70 30 64 00", "W 70 30 65 00",
      "R 70 31 60 : 7A", "R 70 31 61 : 01", "R 70 31 62 : 00", "R 70 31 63 : 01", "R 70 31 64 : C3",
      "R 70 31 65 : 01"}},
    {"PushWhiteManualCountsEveryTransaction",
     {"W 70 30 1A 90", "W 70 30 60 00", "W 70 30 61 00", "R 70 31 60 : 7A 01 00 01 C3 01",
      "R 70 31 1A : 91"}},
    {"PushWhiteResultsAreZeroBeforeAnyMeasurement",
     {"R 70 31 60 : 00 00 00 00 00 00", "R 70 31 1A : 00"}},
    {"PushWhiteAbandonedByAnotherMode",
     {"W 70 30 1A 10", "R 70 31 1A : 10", "W 70 30 1A 01", "R 70 31 1A : 01", "R 70 31 1A : 01",
      "R 70 31 1A : 01", "R 70 31 60 : 00"}},
    {"RestartAbandonsPushWhite",
     {"W 70 30 1A 10", "W 70 30 F0 10", "R 70 31 1A : 10", "R 70 31 1A : 10", "R 70 31 1A : 10",
      "R 70 31 60 : 00"}},
};

INSTANTIATE_TEST_SUITE_P(Camera, CameraScriptTest, ::testing::ValuesIn(kCameraCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraModel, PersistsEveryStoreAndEepromWrite) {
    std::vector<PersistentState> persisted;
    CameraModel camera(FactoryState(), [&](const PersistentState& s) { persisted.push_back(s); });
    const std::uint8_t write[] = {0x30, 0x00, 0x42};
    const std::uint8_t store[] = {0x30, 0xF0, 0x01};
    const std::uint8_t eeprom[] = {0xA6, 0x00, 0x99};
    const std::uint8_t restart[] = {0x30, 0xF0, 0x10};
    ASSERT_TRUE(camera.Write(write));
    EXPECT_TRUE(persisted.empty());
    ASSERT_TRUE(camera.Write(store));
    ASSERT_EQ(persisted.size(), 1u);
    EXPECT_EQ(persisted.back().storedRegisters[0x00], 0x42);
    ASSERT_TRUE(camera.Write(eeprom));
    ASSERT_EQ(persisted.size(), 2u);
    EXPECT_EQ(persisted.back().eeprom[0x300], 0x99);
    ASSERT_TRUE(camera.Write(restart));
    EXPECT_EQ(persisted.size(), 2u);
}

TEST(CameraModel, StartsFromTheStoredSettingsWithTheIdentityEnforced) {
    PersistentState state = FactoryState();
    state.storedRegisters[0x00] = 0x12;
    state.storedRegisters[kCameraTypeRegister] = 0x09;
    CameraModel camera(state);
    EXPECT_EQ(camera.Register(0x00), 0x12);
    EXPECT_EQ(camera.Register(kCameraTypeRegister), kCameraType);
    EXPECT_FALSE(camera.InBootloader());
}

}  // namespace
}  // namespace t9l53::emu
