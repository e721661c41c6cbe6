#include <gtest/gtest.h>

#include "camera_parameter_table.h"
#include "control_catalogue.h"

namespace t9l53 {
namespace {

// The role column and the control catalogue are written apart; they must agree, or a register
// file would load a row no control shows, or skip one that has a control.
TEST(RowRoles, ControlRowsAreExactlyTheRowsTheCatalogueBinds) {
    for (const ParameterEntry& row : kInitialParameterRows) {
        EXPECT_EQ(row.role == RowRole::Control, RowHasAControl(row.id)) << "row id " << row.id;
        EXPECT_EQ(IsLoadableRow(row.id), RowHasAControl(row.id)) << "row id " << row.id;
    }
}

TEST(RowRoles, EachNamedRowHasItsRole) {
    struct Case {
        ParameterId id;
        RowRole role;
    };
    constexpr Case kCases[] = {
        {CameraType, RowRole::Identity},
        {FrameRate, RowRole::Identity},
        {FirmwareMinor, RowRole::Identity},
        {FirmwareMajor, RowRole::Identity},
        {MaintenanceCommand, RowRole::Command},
        {PushWhiteRedLow, RowRole::Result},
        {PushWhiteBlueHigh, RowRole::Result},
        {Reg47, RowRole::Unused},
        {RegFD, RowRole::Unused},
        {Brightness, RowRole::Control},
        {WbMode, RowRole::Control},
        {RedGainHigh, RowRole::Control},
        {ColorMatrixBB, RowRole::Control},
        {AnalogCrOffset, RowRole::Control},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(RoleOf(c.id), c.role) << c.id;
        EXPECT_EQ(IsLoadableRow(c.id), c.role == RowRole::Control) << c.id;
    }
    EXPECT_EQ(RoleOf(kParameterCount), RowRole::Unused);
    EXPECT_FALSE(IsLoadableRow(kParameterCount));
}

TEST(RowRoles, CountsAddUpToTheTable) {
    EXPECT_EQ(RowCountOf(RowRole::Identity), 4U);
    EXPECT_EQ(RowCountOf(RowRole::Command), 1U);
    EXPECT_EQ(RowCountOf(RowRole::Result), 6U);
    std::size_t total = 0;
    for (const RowRole role : {RowRole::Control, RowRole::Identity, RowRole::Command,
                               RowRole::Result, RowRole::Unused}) {
        total += RowCountOf(role);
    }
    EXPECT_EQ(total, kParameterCount);
}

}  // namespace
}  // namespace t9l53
