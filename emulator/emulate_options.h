// The command line of t9l53-emulate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "emulated_adapter.h"

namespace t9l53::emu {

// A signal sent to COMMAND when the camera meets a transaction whose written bytes begin with
// `bytes` (once, while the transaction is under way): a Ctrl-C at an exact point of a sequence.
struct SignalAt {
    std::vector<std::uint8_t> bytes;
    int signal = 0;
};

struct EmulateCommand {
    AdapterOptions adapter;  // bus.trace stays empty: the trace file is opened by the caller
    std::string traceFile;
    std::optional<unsigned> i2cDevBus;  // the camera on /dev/i2c-N instead of the USB adapter
    std::vector<SignalAt> signals;
    std::vector<std::string> command;  // what follows "--"
};

enum class ParseOutcome { Run, Help, Error };

struct ParsedCommandLine {
    ParseOutcome outcome = ParseOutcome::Error;
    EmulateCommand command;
    std::string text;  // the help or version text, or the one-line error
};

ParsedCommandLine ParseEmulateCommandLine(int argc, const char* const argv[]);

}  // namespace t9l53::emu
