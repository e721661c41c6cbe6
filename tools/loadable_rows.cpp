#include "loadable_rows.h"

#include <algorithm>
#include <array>

#include "camera_parameter_table.h"

namespace t9l53 {
namespace {

// Writing these back would either do nothing (read-only identity), run a command (0xF0), fake a
// measurement (Push to White results) or touch registers nobody adjusts.
constexpr std::array kNotLoadable = {
    // identity
    CameraType, FrameRate, FirmwareMinor, FirmwareMajor,
    // command register
    MaintenanceCommand,
    // Push to White results
    PushWhiteRedLow, PushWhiteRedHigh, PushWhiteGreenLow, PushWhiteGreenHigh, PushWhiteBlueLow,
    PushWhiteBlueHigh,
    // no control
    Reg47, Reg48, Reg49, Reg4A, Reg4B, Reg4C, Reg7A, Reg7B, RegE0, RegEE, RegEF, RegF6, RegF7,
    RegF8, RegFA, RegFB, RegFC, RegFD};

}  // namespace

bool IsLoadableRow(std::uint32_t id) {
    return id < kParameterCount && std::ranges::find(kNotLoadable, id) == kNotLoadable.end();
}

}  // namespace t9l53
