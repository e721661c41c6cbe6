// The failures a script meets, as C++ exceptions that the module turns into the Python ones
// (t9l53.Error and the classes under it). Each carries the cause in words: the core's own
// message where it showed one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace t9l53::script {

// Anything the camera core refused or could not do (t9l53.Error).
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The adapter or bus the settings name could not be opened (t9l53.AdapterError).
class AdapterError : public Error {
  public:
    using Error::Error;
};

// An access that the camera did not acknowledge (t9l53.CameraNotResponding); `status` is the
// access status (0x1000, or 0x1000 | the bridge's status).
class CameraNotResponding : public Error {
  public:
    CameraNotResponding(const std::string& message, std::int32_t status)
        : Error(message), status_(status) {}
    std::int32_t Status() const { return status_; }

  private:
    std::int32_t status_;
};

// A file that holds no dump, or cannot be opened or written (t9l53.DumpFileError); `line` is
// the first offending line counted from 1, 0 when the file as a whole failed.
class DumpFileError : public Error {
  public:
    DumpFileError(const std::string& message, std::string file, std::size_t line)
        : Error(message), file_(std::move(file)), line_(line) {}
    const std::string& File() const { return file_; }
    std::size_t Line() const { return line_; }

  private:
    std::string file_;
    std::size_t line_;
};

// The EEPROM read back other bytes than were written (t9l53.VerifyError); `chunk` is the first
// chunk that differs (0 to 63), `backup` the backup saved before the write ("" without one).
class VerifyError : public Error {
  public:
    VerifyError(const std::string& message, int chunk, std::string backup)
        : Error(message), chunk_(chunk), backup_(std::move(backup)) {}
    int Chunk() const { return chunk_; }
    const std::string& Backup() const { return backup_; }

  private:
    int chunk_;
    std::string backup_;
};

// A sequence stopped by SIGINT or SIGTERM at its next safe point (t9l53.Interrupted, a
// KeyboardInterrupt): what it had done, in the words t9l53ctl prints.
struct InterruptedWork {
    int signal = 0;
    int chunksWritten = 0;
    int chunksReadBack = 0;
    std::string backup;  // the EEPROM backup saved before the write ("" without one)
};

class Interrupted : public std::runtime_error {
  public:
    Interrupted(const std::string& message, InterruptedWork work)
        : std::runtime_error(message), work_(std::move(work)) {}
    const InterruptedWork& Work() const { return work_; }

  private:
    InterruptedWork work_;
};

}  // namespace t9l53::script
