// The program's hexadecimal texts: "0x" and upper-case digits out, "0x" and digits of either
// case in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace t9l53 {

// "0x%0*X": FormatHex(0x1F, 2) gives "0x1F", FormatHex(0x1F, 3) gives "0x01F".
std::string FormatHex(unsigned value, int digits);

// The number written as "0x" (lower-case x) followed by one to eight hexadecimal digits of either
// case and nothing else; nothing for any other text.
std::optional<unsigned> ParseHex(std::string_view text);

}  // namespace t9l53
