// The program's texts are UTF-8; the window functions take UTF-16.
#pragma once

#include <string>

namespace t9l53::win32 {

std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text);

}  // namespace t9l53::win32
