// Runs t9l53ctl as a technician does: in a working folder of its own, under t9l53-emulate (or
// without it), capturing standard output, standard error, the exit status and the bus trace.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace t9l53::test {

namespace fs = std::filesystem;

struct CtlOutcome {
    int status = -1;  // exit status; -1 when the process did not exit normally
    std::string out;
    std::string err;
    std::vector<std::string> trace;  // the bus trace, one transaction a line
};

class CtlTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // t9l53-emulate [emulateOptions] --trace TRACE -- t9l53ctl [args], in the working folder.
    CtlOutcome Run(const std::vector<std::string>& args,
                   const std::vector<std::string>& emulateOptions = {});
    // The same with a shell command line in which "ctl" stands for t9l53ctl, so that several
    // commands meet the same emulated camera.
    CtlOutcome RunScript(const std::string& script,
                         const std::vector<std::string>& emulateOptions = {});
    // t9l53ctl alone, no adapter on any bus.
    CtlOutcome RunWithoutEmulator(const std::vector<std::string>& args);

    fs::path Path(const std::string& name) const { return dir_ / name; }
    // The EEPROM backups written so far, in name order.
    std::vector<fs::path> Backups() const;
    std::string ReadText(const std::string& name) const;
    void WriteText(const std::string& name, const std::string& text) const;

    // Environment given to the tool; T9L53CTL_WAIT_SCALE=0 and XDG_STATE_HOME=<folder>/state
    // unless a test changes them.
    std::vector<std::string> environment_;

  private:
    CtlOutcome Execute(std::vector<std::string> argv);

    fs::path dir_;
};

// How often `part` occurs in `text` (a message said once, not twice).
std::size_t CountOf(const std::string& text, const std::string& part);

// Lines of a text, without their line ends (LF or CR LF).
std::vector<std::string> Lines(const std::string& text);

}  // namespace t9l53::test
