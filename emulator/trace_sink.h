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

// Passes each line on to `next` (if any) and, at the first line of a transaction whose written
// bytes begin with one of the given byte texts ("A2 30"), sends the matching signal to this
// process, which hands it on to the command it runs.
class SignalingTrace final : public TraceSink {
  public:
    struct Trigger {
        std::string bytes;  // upper-case hexadecimal, single spaces
        int signal;
        bool fired = false;
    };
    SignalingTrace(std::shared_ptr<TraceSink> next, std::vector<Trigger> triggers)
        : next_(std::move(next)), triggers_(std::move(triggers)) {}

    void Line(std::string_view line) override;

  private:
    std::shared_ptr<TraceSink> next_;
    std::mutex mutex_;
    std::vector<Trigger> triggers_;
};

}  // namespace t9l53::emu
