#include "child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "preload_socket_server.h"

namespace t9l53::emu {

namespace {

constexpr char kPreloadLibrary[] = "libumockdev-preload.so.0";
constexpr char kYieldLibrary[] = T9L53_PRELOAD_YIELD_NAME;
// From the installed program's folder to its private library folder.
constexpr char kInstalledYieldFolder[] = T9L53_PRELOAD_YIELD_INSTALLED;
constexpr int kForwardedSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t childPid = 0;

void Forward(int signal) {
    SignalCommand(signal);
}

void Prepend(const char* variable, const std::string& value) {
    const char* old = std::getenv(variable);
    const std::string combined = old != nullptr && *old != '\0' ? value + ":" + old : value;
    ::setenv(variable, combined.c_str(), 1);
}

// The command starts as from a shell: no signal blocked and every signal at its default action,
// whatever mask and handlers the emulator and umockdev's threads left to the forked copy.
void ResetSignals() {
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) {
            ::sigaction(signal, &standard, nullptr);
        }
    }
}

// Our usleep for the command (preload_yield.cpp): beside this program in the build, in its
// library folder once installed. Empty when neither holds it, or when its path holds a character
// that separates LD_PRELOAD's entries: the command then runs with umockdev's yields as they
// are, only slower.
std::string YieldLibrary() {
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) {
        return {};
    }
    const std::filesystem::path folder = program.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / kYieldLibrary, folder / kInstalledYieldFolder / kYieldLibrary}) {
        const std::string path = candidate.lexically_normal().string();
        if (std::filesystem::is_regular_file(candidate, failed) &&
            path.find_first_of(" :\t") == std::string::npos) {
            return path;
        }
    }
    return {};
}

}  // namespace

void SignalCommand(int signal) {
    if (childPid > 0) {
        ::kill(childPid, signal);
    }
}

int RunUnderPreload(const std::vector<std::string>& command, std::string& error) {
    const std::string yield = YieldLibrary();
    // The child reports a failed exec through this pipe (closed on a successful exec).
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        error = std::string("cannot start ") + command[0] + ": " + std::strerror(errno);
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("cannot start ") + command[0] + ": " + std::strerror(errno);
        return -1;
    }
    if (pid == 0) {
        ::close(report[0]);
        ResetSignals();
        ShortenPreloadYields();
        if (!yield.empty()) {
            Prepend("LD_PRELOAD", yield);
        }
        Prepend("LD_PRELOAD", kPreloadLibrary);
        Prepend("ASAN_OPTIONS", "verify_asan_link_order=0");
        std::vector<char*> argv;
        for (const std::string& arg : command) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        const int failure = errno;
        [[maybe_unused]] auto written = ::write(report[1], &failure, sizeof failure);
        ::_exit(127);
    }
    ::close(report[1]);
    childPid = pid;
    struct sigaction forward {};
    forward.sa_handler = Forward;
    for (int signal : kForwardedSignals) {
        ::sigaction(signal, &forward, nullptr);
    }
    int failure = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    childPid = 0;
    if (got == static_cast<ssize_t>(sizeof failure)) {
        error = "cannot run " + command[0] + ": " + std::strerror(failure);
        return -1;
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

}  // namespace t9l53::emu
