// The command line of t9l53-emulate.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "emulated_adapter.h"

namespace t9l53::emu {

struct EmulateCommand {
    AdapterOptions adapter;  // bus.trace stays empty: the trace file is opened by the caller
    std::string traceFile;
    std::optional<unsigned> i2cDevBus;  // the camera on /dev/i2c-N instead of the USB adapter
    std::vector<std::string> command;   // what follows "--"
};

enum class ParseOutcome { Run, Help, Error };

struct ParsedCommandLine {
    ParseOutcome outcome = ParseOutcome::Error;
    EmulateCommand command;
    std::string text;  // the help or version text, or the one-line error
};

ParsedCommandLine ParseEmulateCommandLine(int argc, const char* const argv[]);

}  // namespace t9l53::emu
