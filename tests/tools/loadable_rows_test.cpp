#include "loadable_rows.h"

#include <gtest/gtest.h>

#include "camera_parameter_table.h"

namespace t9l53 {
namespace {

// The rows bound to a control are rows 0 to 70 (standard, exposure, backlight, white balance,
// colour, lens shading, edge, noise and colour suppression) and rows 83 to 92 (analog output).
bool RowHasAControl(std::size_t row) {
    return row <= 70 || (row >= 83 && row <= 92);
}

TEST(LoadableRows, ExactlyTheRowsThatHaveAControl) {
    for (std::size_t row = 0; row < kParameterCount; ++row) {
        const ParameterEntry& entry = kInitialParameterRows[row];
        EXPECT_EQ(IsLoadableRow(entry.id), RowHasAControl(row)) << "row " << row;
    }
}

TEST(LoadableRows, IdentityCommandAndResultsAreNot) {
    for (const ParameterId id :
         {CameraType, FrameRate, FirmwareMinor, FirmwareMajor, MaintenanceCommand, PushWhiteRedLow,
          PushWhiteBlueHigh, Reg47, RegFD}) {
        EXPECT_FALSE(IsLoadableRow(id)) << id;
    }
    for (const ParameterId id :
         {Brightness, WbMode, AeMode, RedGainHigh, ColorMatrixBB, AnalogCrOffset}) {
        EXPECT_TRUE(IsLoadableRow(id)) << id;
    }
    EXPECT_FALSE(IsLoadableRow(110));
}

}  // namespace
}  // namespace t9l53
