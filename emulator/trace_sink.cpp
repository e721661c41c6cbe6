#include "trace_sink.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace t9l53::emu {

std::unique_ptr<FileTrace> FileTrace::Open(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        error = "cannot write trace file " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<FileTrace>(new FileTrace(file));
}

FileTrace::~FileTrace() {
    std::fclose(file_);
}

void FileTrace::Line(std::string_view line) {
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

void MemoryTrace::Line(std::string_view line) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
}

std::vector<std::string> MemoryTrace::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void MemoryTrace::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void SignalingTrace::Line(std::string_view line) {
    if (next_) {
        next_->Line(line);
    }
    // "W 70 A2 30 ..." or "R 70 A3 30 : ...": the written bytes follow the address.
    constexpr std::size_t kBytesStart = 5;
    const std::string_view written = line.size() > kBytesStart ? line.substr(kBytesStart) : "";
    const std::lock_guard lock(mutex_);
    for (Trigger& trigger : triggers_) {
        if (!trigger.fired && written.starts_with(trigger.bytes)) {
            trigger.fired = true;
            ::kill(::getpid(), trigger.signal);
        }
    }
}

}  // namespace t9l53::emu
