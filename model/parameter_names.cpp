#include "parameter_names.h"

#include <algorithm>
#include <array>

namespace t9l53 {
namespace {

struct NamedParameter {
    ParameterId id;
    std::string_view name;
};

// clang-format off
constexpr std::array<NamedParameter, kParameterCount> kParameterNames = {{
    {AeTarget, "AeTarget"},
    {AeUpSpeed, "AeUpSpeed"},
    {AeDownSpeed, "AeDownSpeed"},
    {AeHysteresis, "AeHysteresis"},
    {DigitalGainLimit, "DigitalGainLimit"},
    {AnalogGainLimit, "AnalogGainLimit"},
    {AeMode, "AeMode"},
    {Gain, "Gain"},
    {Exposure, "Exposure"},
    {ShutterSpeed, "ShutterSpeed"},
    {AntiFlicker, "AntiFlicker"},
    {BlcWindowShow, "BlcWindowShow"},
    {BlcWindowWeight, "BlcWindowWeight"},
    {BlcWindowX, "BlcWindowX"},
    {BlcWindowY, "BlcWindowY"},
    {BlcWindowWidth, "BlcWindowWidth"},
    {BlcWindowHeight, "BlcWindowHeight"},
    {Brightness, "Brightness"},
    {Contrast, "Contrast"},
    {Mirror, "Mirror"},
    {Gamma1, "Gamma1"},
    {Black1, "Black1"},
    {Gamma2, "Gamma2"},
    {Black2, "Black2"},
    {AwbWindowShow, "AwbWindowShow"},
    {AwbWindowX, "AwbWindowX"},
    {AwbWindowY, "AwbWindowY"},
    {AwbWindowWidth, "AwbWindowWidth"},
    {AwbWindowHeight, "AwbWindowHeight"},
    {WbMode, "WbMode"},
    {AwbSpeed, "AwbSpeed"},
    {AwbHysteresis, "AwbHysteresis"},
    {RedGainLow, "RedGainLow"},
    {RedGainHigh, "RedGainHigh"},
    {GreenGainLow, "GreenGainLow"},
    {GreenGainHigh, "GreenGainHigh"},
    {BlueGainLow, "BlueGainLow"},
    {BlueGainHigh, "BlueGainHigh"},
    {RatioMode, "RatioMode"},
    {RedGreenRatio, "RedGreenRatio"},
    {BlueGreenRatio, "BlueGreenRatio"},
    {CcrMode, "CcrMode"},
    {ColorMatrixRR, "ColorMatrixRR"},
    {ColorMatrixRG, "ColorMatrixRG"},
    {ColorMatrixRB, "ColorMatrixRB"},
    {ColorMatrixGR, "ColorMatrixGR"},
    {ColorMatrixGG, "ColorMatrixGG"},
    {ColorMatrixGB, "ColorMatrixGB"},
    {ColorMatrixBR, "ColorMatrixBR"},
    {ColorMatrixBG, "ColorMatrixBG"},
    {ColorMatrixBB, "ColorMatrixBB"},
    {Hue, "Hue"},
    {Saturation, "Saturation"},
    {LscEnable, "LscEnable"},
    {LscRedRatio, "LscRedRatio"},
    {LscGreen1Ratio, "LscGreen1Ratio"},
    {LscGreen2Ratio, "LscGreen2Ratio"},
    {LscBlueRatio, "LscBlueRatio"},
    {LscScale, "LscScale"},
    {LscX, "LscX"},
    {LscY, "LscY"},
    {EdgeFlags, "EdgeFlags"},
    {SharpnessLevel, "SharpnessLevel"},
    {NrEnable, "NrEnable"},
    {NrLevel, "NrLevel"},
    {BlfEnable, "BlfEnable"},
    {BlfLevel, "BlfLevel"},
    {BlfHfLevel, "BlfHfLevel"},
    {DpcLevel, "DpcLevel"},
    {ColorSuppressionEnable, "ColorSuppressionEnable"},
    {ColorSuppressionLevel, "ColorSuppressionLevel"},
    {Reg47, "Reg47"},
    {Reg48, "Reg48"},
    {Reg49, "Reg49"},
    {Reg4A, "Reg4A"},
    {Reg4B, "Reg4B"},
    {Reg4C, "Reg4C"},
    {PushWhiteRedLow, "PushWhiteRedLow"},
    {PushWhiteRedHigh, "PushWhiteRedHigh"},
    {PushWhiteGreenLow, "PushWhiteGreenLow"},
    {PushWhiteGreenHigh, "PushWhiteGreenHigh"},
    {PushWhiteBlueLow, "PushWhiteBlueLow"},
    {PushWhiteBlueHigh, "PushWhiteBlueHigh"},
    {AnalogEnables, "AnalogEnables"},
    {AnalogContrast, "AnalogContrast"},
    {AnalogBrightness, "AnalogBrightness"},
    {AnalogSaturation, "AnalogSaturation"},
    {AnalogHue, "AnalogHue"},
    {AnalogYGain, "AnalogYGain"},
    {AnalogUGain, "AnalogUGain"},
    {AnalogVGain, "AnalogVGain"},
    {AnalogCbOffset, "AnalogCbOffset"},
    {AnalogCrOffset, "AnalogCrOffset"},
    {Reg7A, "Reg7A"},
    {Reg7B, "Reg7B"},
    {RegE0, "RegE0"},
    {RegEE, "RegEE"},
    {RegEF, "RegEF"},
    {MaintenanceCommand, "MaintenanceCommand"},
    {FrameRate, "FrameRate"},
    {CameraType, "CameraType"},
    {RegF6, "RegF6"},
    {RegF7, "RegF7"},
    {RegFC, "RegFC"},
    {RegFD, "RegFD"},
    {RegF8, "RegF8"},
    {RegFA, "RegFA"},
    {RegFB, "RegFB"},
    {FirmwareMinor, "FirmwareMinor"},
    {FirmwareMajor, "FirmwareMajor"},
}};
// clang-format on

constexpr char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace

std::string_view ParameterName(std::uint32_t id) {
    const auto found = std::ranges::find(kParameterNames, id, &NamedParameter::id);
    return found == kParameterNames.end() ? std::string_view{} : found->name;
}

std::optional<ParameterId> FindParameterByName(std::string_view name) {
    const auto found = std::ranges::find_if(kParameterNames, [name](const NamedParameter& entry) {
        return EqualIgnoringCase(entry.name, name);
    });
    if (found == kParameterNames.end()) {
        return std::nullopt;
    }
    return found->id;
}

}  // namespace t9l53
