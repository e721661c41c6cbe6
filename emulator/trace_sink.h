// Where the lines of the bus trace go: a file (flushed line by line, so a reader sees each
// transaction as it happens) or memory (for tests that host the emulator themselves).
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace t9l53::emu {

class TraceSink {
  public:
    virtual ~TraceSink() = default;
    // One transaction, without the line end.
    virtual void Line(std::string_view line) = 0;
};

class FileTrace final : public TraceSink {
  public:
    // Opens (truncates) the file; nothing when it cannot be written, with the reason in `error`.
    static std::unique_ptr<FileTrace> Open(const std::string& path, std::string& error);
    ~FileTrace() override;
    FileTrace(const FileTrace&) = delete;
    FileTrace& operator=(const FileTrace&) = delete;

    void Line(std::string_view line) override;

  private:
    explicit FileTrace(std::FILE* file) : file_(file) {}
    std::mutex mutex_;
    std::FILE* file_;
};

class MemoryTrace final : public TraceSink {
  public:
    void Line(std::string_view line) override;
    std::vector<std::string> Lines() const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace t9l53::emu
