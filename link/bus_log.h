// The bus log: every access the link makes, one line each, in the emulator's trace format
// ("W 70 30 1F 80", "R 70 31 00 : 80"); a failed access has " ERROR 0x1005" (its status)
// instead of the bytes read, and its cause in words after " # ". Lines are appended and each
// reaches the file as it happens, so a technician can follow it with `tail -f` and attach it to a
// report.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "camera_link.h"
#include "platform.h"

namespace t9l53 {

// The variable that names the log file for the window and the tool.
inline constexpr const char* kBusLogVariable = "T9L53_TRACE";

// One log file, part of the link's state (link_state.h); closed when it ends.
class BusLog {
  public:
    BusLog() = default;
    ~BusLog();
    BusLog(const BusLog&) = delete;
    BusLog& operator=(const BusLog&) = delete;

    // Appends to `path` from now on (creating it); false with the reason in `error` when it
    // cannot be opened, and the log stays as it was.
    bool Start(const std::string& path, std::string& error);
    // Starts the log named by T9L53_TRACE unless one runs already. False (with the reason) only
    // when the variable names a file that cannot be opened.
    bool StartFromEnvironment(std::string& error);
    void Stop();
    bool Running() const;
    // One access: see BusLogLine.
    void Log(std::uint8_t device, std::span<const std::uint8_t> written, bool hasReadPhase,
             std::span<const std::uint8_t> read, AccessStatus status,
             const std::string& cause = {});

  private:
    // A plain descriptor opened for appending: each line is one write, so it lands whole at the
    // end even when another program appends to the same file.
    AppendFile file_ = kNoAppendFile;
};

// The same on the default link state's log.
bool StartBusLog(const std::string& path, std::string& error);
bool StartBusLogFromEnvironment(std::string& error);
// Closes the log (tests; the program keeps it until it ends).
void StopBusLog();
bool BusLogRunning();

// One line: `written` the bytes after the 8-bit address; `read` the bytes read, for a
// transaction with a read phase (`hasReadPhase`), shown only when the access succeeded; `cause`
// (a failed access's, in words) follows " # ".
std::string BusLogLine(std::uint8_t device, std::span<const std::uint8_t> written,
                       bool hasReadPhase, std::span<const std::uint8_t> read, AccessStatus status,
                       const std::string& cause = {});

}  // namespace t9l53
