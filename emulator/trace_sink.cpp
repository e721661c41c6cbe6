#include "trace_sink.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstring>

namespace t9l53::emu {
namespace {

#ifdef _WIN32
// Windows has no FIFOs to wait on and no kill: a plain file, and the signal raised here.
std::FILE* OpenTraceFile(const std::string& path, int& failure) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    failure = errno;
    return file;
}

void SignalThisProcess(int signal) {
    std::raise(signal);
}
#else
std::FILE* OpenTraceFile(const std::string& path, int& failure) {
    // Non-blocking open: a FIFO nobody reads is refused at once instead of hanging the start.
    const int descriptor = ::open(
        path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    std::FILE* file = nullptr;
    if (descriptor >= 0) {
        ::fcntl(descriptor, F_SETFL, 0);
        file = ::fdopen(descriptor, "w");
    }
    failure = errno;
    if (file == nullptr && descriptor >= 0) {
        ::close(descriptor);
    }
    return file;
}

// The whole process, whichever thread handles the camera's transaction.
void SignalThisProcess(int signal) {
    ::kill(::getpid(), signal);
}
#endif

}  // namespace

std::unique_ptr<FileTrace> FileTrace::Open(const std::string& path, std::string& error) {
    int failure = 0;
    std::FILE* file = OpenTraceFile(path, failure);
    if (file == nullptr) {
        error = "cannot write trace file " + path + ": " +
                (failure == ENXIO ? "a pipe nobody reads" : std::strerror(failure));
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
            SignalThisProcess(trigger.signal);
        }
    }
}

}  // namespace t9l53::emu
