// The link's calls into Windows.
#include "platform.h"

#include <windows.h>

#include <cstring>

namespace t9l53 {
namespace {

std::string ErrorText(DWORD error) {
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, text, sizeof text, nullptr);
    std::string result(text, length);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) {
        result.pop_back();
    }
    return result.empty() ? "Windows error " + std::to_string(error) : result;
}

}  // namespace

void* LoadSystemLibrary(const char* bareName) {
    if (bareName == nullptr || *bareName == '\0' || std::strpbrk(bareName, "/\\:") != nullptr) {
        return nullptr;
    }
    // The safe search: the program's own folder, System32 and folders added by the program,
    // for the library and everything it loads in turn. Neither the working directory nor PATH
    // is searched, so a DLL planted in the folder of a settings file is never loaded.
    return reinterpret_cast<void*>(
        LoadLibraryExA(bareName, nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
}

void UnloadSystemLibrary(void* library) {
    if (library != nullptr) {
        FreeLibrary(static_cast<HMODULE>(library));
    }
}

void* LookUpSymbol(void* library, const char* name) {
    if (library == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

bool NothingAt(const char* path) {
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

AppendFile OpenAppendFile(const std::string& path, std::string& error) {
    // Appending access alone: every write goes to the end, even with other writers.
    const HANDLE file =
        CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = ErrorText(GetLastError());
        return kNoAppendFile;
    }
    // A console or a serial port would take the lines, or hold them up; files and pipes only.
    const DWORD type = GetFileType(file);
    if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) {
        CloseHandle(file);
        error = "neither a regular file nor a pipe";
        return kNoAppendFile;
    }
    return reinterpret_cast<AppendFile>(file);
}

void AppendText(AppendFile file, std::string_view text) {
    DWORD written = 0;
    WriteFile(reinterpret_cast<HANDLE>(file), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

void CloseAppendFile(AppendFile file) {
    if (file != kNoAppendFile) {
        CloseHandle(reinterpret_cast<HANDLE>(file));
    }
}

std::tm ToLocalTime(std::time_t time) {
    std::tm local{};
    localtime_s(&local, &time);
    return local;
}

}  // namespace t9l53
