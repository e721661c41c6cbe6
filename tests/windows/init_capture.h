// IICInit with what the library prints on standard output meanwhile: its discovery messages.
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
    std::string output;
};

inline InitRun IICInitCapturingOutput() {
    char folder[MAX_PATH] = {};
    char path[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    GetTempFileNameA(folder, "bbt", 0, path);
    std::fflush(stdout);
    const int saved = _dup(1);
    const int capture = _open(path, _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY, 0600);
    _dup2(capture, 1);

    const std::int32_t handle = IICInit(0x70, 400, 1000);

    std::fflush(stdout);
    _dup2(saved, 1);
    _close(saved);
    std::string output;
    _lseek(capture, 0, SEEK_SET);
    char buffer[512];
    for (int n; (n = _read(capture, buffer, sizeof(buffer))) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    _close(capture);
    DeleteFileA(path);
    return {handle, output};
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
