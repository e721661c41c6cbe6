// Register dump files on disk: creating, writing and reading them. The text itself is made and
// parsed in dump_format.h.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "dump_check.h"
#include "dump_format.h"
#include "file_cause.h"
#include "file_system.h"

namespace t9l53 {

// A dump file open for writing. The text goes to a temporary file beside the target, which
// replaces the target only once the whole text is written and flushed; a file dropped before
// that (or a failed write) leaves the target as it was and creates nothing.
class DumpFile {
  public:
    DumpFile() = default;
    DumpFile(DumpFile&& other) noexcept;
    DumpFile& operator=(DumpFile&& other) noexcept;
    DumpFile(const DumpFile&) = delete;
    DumpFile& operator=(const DumpFile&) = delete;
    ~DumpFile();

    bool IsOpen() const { return file_ != -1; }
    // The path the file was created with, as the caller gave it.
    const std::string& Path() const { return path_; }

    // Writes `text` as the file's whole content and puts the file in place. Closes the file
    // whether or not that succeeds.
    FileCause Commit(std::string_view text);
    // Closes the file and removes the temporary file.
    void Discard();

  private:
    friend FileCause CreateDumpFile(const std::string& path, DumpFile& file, FileAccess access);

    std::string path_;
    std::string targetPath_;  // the file to replace, symbolic links followed
    std::string temporaryPath_;
    std::intptr_t file_ = -1;  // a FileHandle of file_system.h
};

// Opens `path` for writing, creating it or later replacing an existing file. On failure returns
// the cause, leaves `file` closed and creates nothing. A new file is readable as `access` says.
FileCause CreateDumpFile(const std::string& path, DumpFile& file,
                         FileAccess access = FileAccess::Shared);

// Write the EEPROM form (83 lines) or the register form (20 lines) into a file from
// CreateDumpFile, naming its path in the first line, and close it. The register values are
// asked from `valueOf` one by one in register order.
FileCause WriteEepromDump(DumpFile& file, const EepromImage& image, const std::tm& timeStamp);
FileCause WriteRegisterDump(DumpFile& file, const std::tm& timeStamp,
                            const RegisterValueSource& valueOf);

// Reads a dump file of either form into `image` (untouched on failure). Only a file that cannot
// be opened or read fails; its content never does.
FileCause ReadDumpFile(const std::string& path, EepromImage& image);

// Reads a dump file as ReadDumpFile does and checks on the way that it holds a dump
// (dump_check.h). `image` takes the reader's image only when the check accepts the file;
// reading stops at the first offending line. Fails only when the file cannot be opened or read.
FileCause ReadCheckedDumpFile(const std::string& path, EepromImage& image, DumpCheckResult& check);

// The same for a file's bytes held in memory (ParseDumpText is ReadDumpFile's counterpart).
void ReadCheckedDumpText(std::string_view text, EepromImage& image, DumpCheckResult& check);

}  // namespace t9l53
