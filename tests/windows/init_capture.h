// IICInit with what the library prints meanwhile on standard output (nothing: that is the
// caller's) and on standard error (its discovery messages).
#pragma once

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "busbridge.h"

struct InitRun {
    std::int32_t handle;
    std::string output;  // standard output
    std::string errors;  // standard error
};

// Sends descriptor `target` to a temporary file until Take() gives back what was written.
class CapturedDescriptor {
  public:
    explicit CapturedDescriptor(int target) : target_(target) {
        char folder[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, folder);
        GetTempFileNameA(folder, "bbt", 0, path_);
        std::fflush(target_ == 1 ? stdout : stderr);
        saved_ = _dup(target_);
        capture_ = _open(path_, _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY, 0600);
        _dup2(capture_, target_);
    }
    CapturedDescriptor(const CapturedDescriptor&) = delete;
    CapturedDescriptor& operator=(const CapturedDescriptor&) = delete;

    std::string Take() {
        std::fflush(target_ == 1 ? stdout : stderr);
        _dup2(saved_, target_);
        _close(saved_);
        std::string text;
        _lseek(capture_, 0, SEEK_SET);
        char buffer[512];
        for (int n; (n = _read(capture_, buffer, sizeof(buffer))) > 0;) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        _close(capture_);
        DeleteFileA(path_);
        return text;
    }

  private:
    int target_;
    char path_[MAX_PATH] = {};
    int saved_ = -1;
    int capture_ = -1;
};

inline InitRun IICInitCapturingOutput() {
    CapturedDescriptor output(1);
    CapturedDescriptor errors(2);
    const std::int32_t handle = IICInit(0x70, 400, 1000);
    std::string errorText = errors.Take();
    return {handle, output.Take(), errorText};
}

// The system's text for `code` as FormatMessageA gives it, without its closing line break.
inline std::string SystemText(DWORD code) {
    char* text = nullptr;
    FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0,
        nullptr);
    std::string result = text != nullptr ? text : "";
    LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) {
        result.pop_back();
    }
    return result;
}
