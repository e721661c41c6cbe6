#include "bus_log.h"

#include <cstdio>
#include <cstdlib>

#include "platform.h"

namespace t9l53 {
namespace {

// A plain descriptor opened for appending: each line is one write, so it lands whole at the
// end even when another program appends to the same file.
AppendFile& LogFile() {
    static AppendFile file = kNoAppendFile;
    return file;
}

void AppendHex(std::string& line, std::uint8_t byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    line += ' ';
    line += kDigits[byte >> 4];
    line += kDigits[byte & 0x0F];
}

}  // namespace

bool StartBusLog(const std::string& path, std::string& error) {
    std::string reason;
    const AppendFile file = OpenAppendFile(path, reason);
    if (file == kNoAppendFile) {
        error = "Can't open bus log " + path + ": " + reason;
        return false;
    }
    StopBusLog();
    LogFile() = file;
    return true;
}

bool StartBusLogFromEnvironment(std::string& error) {
    const char* path = std::getenv(kBusLogVariable);
    if (BusLogRunning() || path == nullptr || *path == '\0') {
        return true;
    }
    return StartBusLog(path, error);
}

void StopBusLog() {
    if (LogFile() != kNoAppendFile) {
        CloseAppendFile(LogFile());
        LogFile() = kNoAppendFile;
    }
}

bool BusLogRunning() {
    return LogFile() != kNoAppendFile;
}

std::string BusLogLine(std::uint8_t device, std::span<const std::uint8_t> written,
                       bool hasReadPhase, std::span<const std::uint8_t> read, AccessStatus status) {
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
    }
    return line;
}

void LogBusAccess(std::uint8_t device, std::span<const std::uint8_t> written, bool hasReadPhase,
                  std::span<const std::uint8_t> read, AccessStatus status) {
    if (!BusLogRunning()) {
        return;
    }
    std::string line = BusLogLine(device, written, hasReadPhase, read, status);
    line += '\n';
    // A full disk or a vanished file must not stop the camera work; the line is lost.
    AppendText(LogFile(), line);
}

}  // namespace t9l53
