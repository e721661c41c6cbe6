#include "camera_parameter_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace t9l53 {
namespace {

bool SameRows(const ParameterRows& left, const ParameterRows& right) {
    for (std::size_t row = 0; row < kParameterCount; ++row) {
        const ParameterEntry& a = left[row];
        const ParameterEntry& b = right[row];
        if (a.id != b.id || a.registerNumber != b.registerNumber || a.value != b.value ||
            a.minimum != b.minimum || a.maximum != b.maximum) {
            return false;
        }
    }
    return true;
}

// Registers the camera has that no control reaches.
bool RegisterHasNoRow(unsigned registerNumber) {
    struct Range {
        unsigned first;
        unsigned last;
    };
    constexpr Range kWithoutRow[] = {{0x4D, 0x5F}, {0x66, 0x6F}, {0x7C, 0xDF},
                                     {0xE1, 0xED}, {0xF1, 0xF3}, {0xF9, 0xF9}};
    for (const Range& range : kWithoutRow) {
        if (registerNumber >= range.first && registerNumber <= range.last) {
            return true;
        }
    }
    return false;
}

class MissingIdTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(MissingIdTest, GivesTheFixedAnswers) {
    const CameraParameterTable table;
    const std::uint32_t id = GetParam();
    EXPECT_EQ(table.FindById(id), nullptr);
    EXPECT_EQ(table.Value(id), 0xFF);
    EXPECT_EQ(table.Register(id), 0xFF);
    EXPECT_EQ(table.Minimum(id), 0x00);
    EXPECT_EQ(table.Maximum(id), 0x00);
}

// 0x111 and 0x100 share their low eight bits with rows 17 and 0: the whole identifier counts.
INSTANTIATE_TEST_SUITE_P(CameraParameterTable, MissingIdTest,
                         ::testing::Values(110u, 255u, 0x100u, 0x111u, 0xFFFFFFFFu));

TEST(CameraParameterTable, FindByRegisterGivesTheRowsIdentifier) {
    const CameraParameterTable table;
    EXPECT_EQ(table.FindByRegister(0x50), 0xFF);
    EXPECT_EQ(table.FindByRegister(0xF4), 100);
    EXPECT_EQ(table.FindByRegister(0xF5), 99);
    EXPECT_EQ(table.FindByRegister(0x00), Brightness);
    EXPECT_EQ(table.FindByRegister(0x09), AeTarget);
    EXPECT_EQ(table.FindByRegister(0xFF), FirmwareMajor);
}

TEST(CameraParameterTable, ExactlyTheKnownRegistersHaveRows) {
    const CameraParameterTable table;
    for (unsigned registerNumber = 0; registerNumber <= 0xFF; ++registerNumber) {
        const std::uint8_t id = table.FindByRegister(static_cast<std::uint8_t>(registerNumber));
        if (RegisterHasNoRow(registerNumber)) {
            EXPECT_EQ(id, 0xFF) << "register " << registerNumber;
        } else {
            ASSERT_NE(id, 0xFF) << "register " << registerNumber;
            EXPECT_EQ(table.Register(id), registerNumber);
        }
    }
}

TEST(CameraParameterTable, IdentifierScanFindsTheRowHoldingIt) {
    const CameraParameterTable table;
    const ParameterEntry* frameRate = table.FindById(99);
    ASSERT_NE(frameRate, nullptr);
    EXPECT_EQ(frameRate, &table.Rows()[100]);
    EXPECT_EQ(frameRate->registerNumber, 0xF5);
    EXPECT_EQ(table.FindById(100), &table.Rows()[99]);
    EXPECT_EQ(table.Register(CameraType), 0xF4);
}

TEST(CameraParameterTable, IdentifiersRunAgainstTheRowOrderWhereGiven) {
    const CameraParameterTable table;
    const ParameterRows& rows = table.Rows();
    EXPECT_EQ(rows[99].id, 100u);
    EXPECT_EQ(rows[100].id, 99u);
    const std::uint32_t expected[] = {105, 106, 107, 103, 104};
    const std::uint8_t registers[] = {0xF8, 0xFA, 0xFB, 0xFC, 0xFD};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[103 + i].id, expected[i]) << "row " << 103 + i;
        EXPECT_EQ(rows[103 + i].registerNumber, registers[i]) << "row " << 103 + i;
    }
}

TEST(CameraParameterTable, StartsWithTheCompiledInValues) {
    const CameraParameterTable table;
    EXPECT_EQ(table.Value(Saturation), 0x2E);
    EXPECT_EQ(table.Value(LscX), 0xF4);
    EXPECT_EQ(table.Value(Brightness), 0x80);
    EXPECT_EQ(table.Value(RegF6), 0xA5);
    EXPECT_EQ(table.Maximum(AnalogGainLimit), 0x7F);
    EXPECT_EQ(table.Maximum(ShutterSpeed), 0x37);
    EXPECT_EQ(TheParameterTable().Value(Saturation), 0x2E);
    EXPECT_EQ(&TheParameterTable(), &TheParameterTable());
}

TEST(CameraParameterTable, EveryInitialValueLiesWithinItsRange) {
    for (const ParameterEntry& row : kInitialParameterRows) {
        EXPECT_EQ(row.minimum, 0x00) << "id " << row.id;
        EXPECT_LE(row.value, row.maximum) << "id " << row.id;
    }
}

TEST(CameraParameterTable, IdentifiersAndRegistersAreUnique) {
    std::set<std::uint32_t> ids;
    std::set<std::uint8_t> registers;
    for (const ParameterEntry& row : kInitialParameterRows) {
        EXPECT_TRUE(ids.insert(row.id).second) << "id " << row.id << " twice";
        EXPECT_TRUE(registers.insert(row.registerNumber).second)
            << "register " << int{row.registerNumber} << " twice";
    }
    ASSERT_EQ(ids.size(), kParameterCount);
    EXPECT_EQ(*ids.begin(), 0u);
    EXPECT_EQ(*ids.rbegin(), kParameterCount - 1);
}

TEST(CameraParameterTable, StoreChangesOnlyTheRowOfTheIdentifier) {
    CameraParameterTable table;
    table.Store(Saturation, 0x99);
    EXPECT_EQ(table.Value(Saturation), 0x99);
    ParameterRows expected = kInitialParameterRows;
    expected[8].value = 0x99;
    EXPECT_TRUE(SameRows(table.Rows(), expected));
}

TEST(CameraParameterTable, StoreForAMissingIdentifierDoesNothing) {
    CameraParameterTable table;
    table.Store(110, 0x12);
    table.Store(255, 0x34);
    table.Store(0x111, 0x56);
    EXPECT_TRUE(SameRows(table.Rows(), kInitialParameterRows));
}

TEST(CameraParameterTable, ResetRestoresTheInitialValues) {
    CameraParameterTable table;
    for (const ParameterEntry& row : kInitialParameterRows) {
        table.Store(row.id, static_cast<std::uint8_t>(~row.value));
    }
    EXPECT_EQ(table.Value(LscX), 0x0B);
    table.Reset();
    EXPECT_TRUE(SameRows(table.Rows(), kInitialParameterRows));
}

}  // namespace
}  // namespace t9l53
