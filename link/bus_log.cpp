#include "bus_log.h"

#include <cstdio>
#include <cstdlib>

#include "access_cause.h"
#include "file_cause.h"
#include "link_state.h"

namespace t9l53 {
namespace {

void AppendHex(std::string& line, std::uint8_t byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    line += ' ';
    line += kDigits[byte >> 4];
    line += kDigits[byte & 0x0F];
}

}  // namespace

BusLog::~BusLog() {
    Stop();
}

bool BusLog::Start(const std::string& path, std::string& error) {
    std::string reason;
    const AppendFile file = OpenAppendFile(path, reason);
    if (file == kNoAppendFile) {
        error = "Can't open bus log " + path + ": " + reason;
        return false;
    }
    Stop();
    file_ = file;
    return true;
}

bool BusLog::StartFromEnvironment(std::string& error) {
    const char* path = std::getenv(kBusLogVariable);
    if (Running() || path == nullptr || *path == '\0') {
        return true;
    }
    return Start(path, error);
}

void BusLog::Stop() {
    if (file_ != kNoAppendFile) {
        CloseAppendFile(file_);
        file_ = kNoAppendFile;
    }
}

bool BusLog::Running() const {
    return file_ != kNoAppendFile;
}

void BusLog::Log(std::uint8_t device, std::span<const std::uint8_t> written, bool hasReadPhase,
                 std::span<const std::uint8_t> read, AccessStatus status,
                 const std::string& cause) {
    if (!Running()) {
        return;
    }
    std::string line = BusLogLine(device, written, hasReadPhase, read, status, cause);
    line += '\n';
    // A full disk or a vanished file must not stop the camera work; the line is lost.
    AppendText(file_, line);
}

bool StartBusLog(const std::string& path, std::string& error) {
    return DefaultLinkState().Log().Start(path, error);
}

bool StartBusLogFromEnvironment(std::string& error) {
    return DefaultLinkState().Log().StartFromEnvironment(error);
}

void StopBusLog() {
    DefaultLinkState().Log().Stop();
}

bool BusLogRunning() {
    return DefaultLinkState().Log().Running();
}

std::string BusLogLine(std::uint8_t device, std::span<const std::uint8_t> written,
                       bool hasReadPhase, std::span<const std::uint8_t> read, AccessStatus status,
                       const std::string& cause) {
    std::string line(1, hasReadPhase ? 'R' : 'W');
    AppendHex(line, device & 0xFE);
    for (std::uint8_t byte : written) {
        AppendHex(line, byte);
    }
    if (hasReadPhase) {
        line += " :";
        if (status == kAccessOk) {
            for (std::uint8_t byte : read) {
                AppendHex(line, byte);
            }
        }
    }
    if (status != kAccessOk) {
        char text[24];
        std::snprintf(text, sizeof text, " ERROR 0x%X", static_cast<unsigned>(status));
        line += text;
        if (!cause.empty()) {
            line += " # " + EscapeControlCharacters(cause);
        }
    }
    return line;
}

}  // namespace t9l53
