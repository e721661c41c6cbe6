// One camera as a script drives it: its own link and parameter table (so several live in one
// process, each on its own adapter or bus), every step of the window's and t9l53ctl's sequences
// with their checks, and each failure as an exception with its cause. No Python here: the
// module (module.cpp) binds this class and releases the interpreter around every call.
//
// Calls on one camera are serialised; calls on different cameras run side by side.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "camera.h"
#include "camera_compare.h"
#include "register_sequences.h"

namespace t9l53::script {

// Where the camera is: a settings file, or the settings given one by one (the settings file's
// own keywords and forms).
struct CameraPlace {
    std::optional<std::string> settings;  // path of a settings file
    std::optional<std::string> dongle;    // "I2CDEV", "I2CKESTRONEL", ...
    std::optional<std::string> bus;       // "3" or "/dev/i2c-3"
    std::optional<unsigned> address;      // 8-bit form
    std::optional<std::int32_t> speed;    // bit/s
};

// What the window's info panel shows of the camera.
struct CameraIdentity {
    std::string firmware;   // "1.23"
    std::string type;       // "AHD 30fps"
    std::string frameRate;  // "30 Hz"
    std::string serial;     // "0x3130..." (byte 15 first)
    std::string adapter;    // "Linux I2C bus /dev/i2c-3"
    unsigned address = 0;
};

class ScriptCamera {
  public:
    // Connects as the window does at start-up. AdapterError when the adapter cannot be opened,
    // Error when the settings cannot be read or are contradictory.
    // With `wait` (seconds), tries again until the adapter is there and the camera answers, as
    // t9l53ctl --wait-for-camera does; when the time is up, the last try's failure says so.
    // `beforeNextTry` runs between tries (it may throw to end the wait).
    explicit ScriptCamera(const CameraPlace& place, std::optional<double> wait = std::nullopt,
                          const std::function<void()>& beforeNextTry = {});
    ~ScriptCamera();
    ScriptCamera(const ScriptCamera&) = delete;
    ScriptCamera& operator=(const ScriptCamera&) = delete;

    // Opens the adapter afresh with the settings in force, after it was unplugged (or the camera
    // powered down), and reads the camera's firmware version: AdapterError when the adapter is
    // not there, CameraNotResponding when the camera does not answer. With `timeout` (seconds),
    // tries again until both are there, as `wait` does.
    void Reconnect(std::optional<double> timeout = std::nullopt,
                   const std::function<void()>& beforeNextTry = {});

    // Closes the link; every later call but Close fails with Error.
    void Close();
    bool Closed() const;

    CameraIdentity Info();
    // A row by the name t9l53ctl takes ("Brightness" in any case, or "0x00"): read from the
    // camera, or range-checked and written. std::out_of_range for an unknown name,
    // std::invalid_argument for a value above the row's maximum.
    // The command register and the identity rows are refused (std::invalid_argument) as
    // t9l53ctl's set refuses them, unless `force`; a forced command code runs as that command.
    std::uint8_t Get(const std::string& name);
    void Set(const std::string& name, std::int64_t value, bool force = false);
    // Any register 0x00 to 0xFF; a register with a row keeps its row in step and is guarded as
    // Set guards it.
    std::uint8_t ReadRegister(std::int64_t registerNumber);
    void WriteRegister(std::int64_t registerNumber, std::int64_t value, bool force = false);
    // Reads every row in table order: the rows by name, in that order.
    std::vector<std::pair<std::string, std::uint8_t>> Dump();
    void Refresh();

    void SaveEeprom(const std::string& path);
    // Returns the backup's path ("" with backup false).
    std::string WriteEeprom(const std::string& path, bool backup, bool verify);
    void SaveRegisters(const std::string& path);
    // Returns the rows written by name, in table order, with the values written.
    std::vector<std::pair<std::string, std::uint8_t>> LoadRegisters(const std::string& path);
    // The camera against a register file or an EEPROM dump (by the file's form): the places
    // that differ, none when equal. DumpFileError for a file that holds no dump.
    std::vector<CompareDifference> Compare(const std::string& path);
    // Push to White, "auto" or "manual": the camera measures the white; the gains it found go
    // into the gain rows. Returns them (9 bits each): red, green, blue. A start, clear or poll
    // that failed on the way is said in `trouble` (PushWhiteTroubleLine), else "".
    std::array<unsigned, 3> PushToWhite(const std::string& kind, std::string& trouble);
    // A maintenance command by its t9l53ctl name ("store", "reboot", ...), with the waits the
    // camera needs (scaled by SetWaitScale). Returns the command's notice ("" for none).
    std::string Command(const std::string& name);

    // The bus log of this camera's link: every access appended to `path`.
    void StartTrace(const std::string& path);
    void StopTrace();

    std::string Dongle() const;
    std::string Bus() const;
    unsigned Address() const;
    std::int32_t Speed() const;

    // What the core showed as messages during the current call (the causes in words).
    void Collect(const std::string& text);

  private:
    // One connection as the constructor makes it.
    void Connect(const CameraPlace& place);
    // The link's connection step again, as Reconnect takes it once.
    void ReconnectOnce();
    // AdapterError with the cause of a connection step that did not connect.
    void ThrowUnlessConnected(const ConnectResult& result);
    // `connect`, then a read of the firmware version: the camera answers.
    void ConnectAndProbe(const std::function<void()>& connect);
    // Runs `connect` until it works and the camera answers, for up to `seconds`; the last
    // try's failure, named by `option` ("wait=") when the time is up.
    void ConnectWhenAnswering(const std::function<void()>& connect, double seconds,
                              const std::function<void()>& beforeNextTry, const char* option);
    // One call: holds the camera's lock and holds back SIGINT and SIGTERM until it ends.
    class Call;
    // Error when the camera is closed.
    Call Use();
    // The core's messages of this call, joined; `fallback` when it showed none.
    std::string Messages(const std::string& fallback);
    // Writes a row as t9l53ctl's set does: the guard, the value's range, a command's waits.
    void WriteGuarded(const ParameterEntry& row, std::int64_t value, bool force);
    // Throws for a sequence that did not succeed: `verb` ("Reading ", "Writing ") and the row.
    void FailSequenceResult(const SequenceResult& result, const std::string& verb);
    // Every row in table order into the table; CameraNotResponding at the first failed read.
    void ReadAllRows();
    // `what` failed with `status`: the link's cause says why, on the line after. AdapterError
    // for a cause of the adapter (missing, denied, busy, timed out), else CameraNotResponding.
    [[noreturn]] void FailAccess(const std::string& what, std::int32_t status);
    // The same for a sequence whose message is made already.
    [[noreturn]] void FailSequence(const std::string& message, std::int32_t status);

    mutable std::mutex lock_;
    std::unique_ptr<Camera> camera_;
    std::vector<std::string> messages_;
};

// Multiplies the pauses of the maintenance commands and of the EEPROM writes (0 skips them:
// an emulated camera restarts at once). Returns the factor it replaced.
double SetWaitScale(double scale);

// The t9l53ctl names of the maintenance commands, in the window's order.
std::vector<std::string> CommandNames();

}  // namespace t9l53::script
