// How the camera's identity reads to a person: camera type, firmware version, frame rate and
// serial number, as the info panel and the command-line tool show them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace t9l53 {

// "TVI 30fps", "TVI 25fps", "AHD 30fps", "AHD 25fps" for codes 1 to 4, else "Unknown".
std::string_view CameraTypeText(std::uint8_t code);

// "major.minor" in decimal, e.g. "1.23".
std::string FirmwareVersionText(std::uint8_t major, std::uint8_t minor);

// "%d Hz".
std::string FrameRateText(std::uint8_t hertz);

// "0x" and the 16 bytes from byte 15 down to byte 0: one 128-bit number, byte 15 most significant.
std::string SerialNumberText(const std::array<std::uint8_t, 16>& serial);

}  // namespace t9l53
