#include "ctl_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace t9l53::test {
namespace {

// No single command may hang a test: the tool and the emulator are killed after this.
constexpr const char* kCommandTimeLimit = "40";

void RedirectTo(int descriptor, const fs::path& path) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0) {
        ::dup2(file, descriptor);
        ::close(file);
    }
}

}  // namespace

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

void CtlTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    }
    dir_ = fs::temp_directory_path() / ("t9l53ctl-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteText("settings.cfg", "dongle = I2CKESTRONEL\n");
    // EEPROM backups go to the test's own folder, never to the user's.
    environment_ = {"T9L53CTL_WAIT_SCALE=0", "XDG_STATE_HOME=" + (dir_ / "state").string()};
}

void CtlTest::TearDown() {
    if (!HasFailure()) {
        fs::remove_all(dir_);
    }
}

std::vector<fs::path> CtlTest::Backups() const {
    std::vector<fs::path> backups;
    const fs::path folder = dir_ / "state/t9l53/eeprom-backups";
    std::error_code missing;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, missing)) {
        backups.push_back(entry.path());
    }
    std::sort(backups.begin(), backups.end());
    return backups;
}

std::string CtlTest::ReadText(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void CtlTest::WriteText(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
}

CtlOutcome CtlTest::Run(const std::vector<std::string>& args,
                        const std::vector<std::string>& emulateOptions) {
    std::vector<std::string> argv = {T9L53_EMULATE};
    argv.insert(argv.end(), emulateOptions.begin(), emulateOptions.end());
    argv.insert(argv.end(), {"--trace", Path("trace.txt").string(), "--", T9L53CTL});
    argv.insert(argv.end(), args.begin(), args.end());
    return Execute(argv);
}

CtlOutcome CtlTest::RunScript(const std::string& script,
                              const std::vector<std::string>& emulateOptions) {
    std::vector<std::string> argv = {T9L53_EMULATE};
    argv.insert(argv.end(), emulateOptions.begin(), emulateOptions.end());
    argv.insert(argv.end(), {"--trace", Path("trace.txt").string(), "--", "/bin/sh", "-c",
                             "ctl() { \"$T9L53CTL\" \"$@\"; }; " + script});
    environment_.emplace_back("T9L53CTL=" T9L53CTL);
    return Execute(argv);
}

CtlOutcome CtlTest::RunWithoutEmulator(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {T9L53CTL};
    argv.insert(argv.end(), args.begin(), args.end());
    return Execute(argv);
}

CtlOutcome CtlTest::Execute(std::vector<std::string> argv) {
    fs::remove(Path("trace.txt"));
    argv.insert(argv.begin(), {"timeout", "-k", "5", kCommandTimeLimit});
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(dir_.c_str()) != 0) {
            ::_exit(126);
        }
        RedirectTo(STDOUT_FILENO, dir_ / "stdout.txt");
        RedirectTo(STDERR_FILENO, dir_ / "stderr.txt");
        for (const std::string& variable : environment_) {
            ::putenv(const_cast<char*>(variable.c_str()));
        }
        std::vector<char*> pointers;
        for (std::string& arg : argv) {
            pointers.push_back(arg.data());
        }
        pointers.push_back(nullptr);
        ::execvp(pointers[0], pointers.data());
        ::_exit(127);
    }
    int raw = 0;
    ::waitpid(child, &raw, 0);
    CtlOutcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = ReadText("stdout.txt");
    outcome.err = ReadText("stderr.txt");
    outcome.trace = Lines(ReadText("trace.txt"));
    return outcome;
}

}  // namespace t9l53::test
