// What the program asks of the operating system: loading outside libraries, reading a small
// file, appending to a log, the local time. One implementation per platform, picked by the build;
// the names the platform uses are in platform_names.h beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform_names.h"

namespace t9l53 {

// Loads the library `bareName`. A name holding a path separator is refused, and the working
// directory is never searched: a bare name is looked up only in the system's library search
// path. Returns null when the library is refused or cannot be loaded.
void* LoadSystemLibrary(const char* bareName);
void UnloadSystemLibrary(void* library);
// The address of `name` in `library`, or null.
void* LookUpSymbol(void* library, const char* name);

// True only when nothing at all is at `path` (any other failure leaves it to the reader).
bool NothingAt(const char* path);

// A file opened for appending, each write landing whole at its end; -1 when none.
using AppendFile = std::intptr_t;
inline constexpr AppendFile kNoAppendFile = -1;
// Opens or creates `path`, a regular file or a pipe with a reader, without waiting; on failure
// `error` holds the reason.
AppendFile OpenAppendFile(const std::string& path, std::string& error);
// A full disk or a vanished file loses the text silently.
void AppendText(AppendFile file, std::string_view text);
void CloseAppendFile(AppendFile file);

std::tm ToLocalTime(std::time_t time);

}  // namespace t9l53
