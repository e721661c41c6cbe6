// The command line of t9l53-emulate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "camera_state.h"
#include "emulated_adapter.h"

namespace t9l53::emu {

// A signal sent to COMMAND when the camera meets the `occurrence`-th transaction whose written
// bytes begin with `bytes` (once, while the transaction is under way): a Ctrl-C at an exact
// point of a sequence.
struct SignalAt {
    std::vector<std::uint8_t> bytes;
    int signal = 0;
    unsigned occurrence = 1;
};

// One emulated camera: where it keeps its state and writes its trace (empty: nowhere).
struct EmulatedCameraPlace {
    std::string stateDir;
    std::string traceFile;
    std::optional<unsigned> i2cDevBus;   // on /dev/i2c-N instead of behind the USB adapter
    std::optional<SerialNumber> serial;  // --serial: its own serial number
};

struct EmulateCommand {
    // The address, the faults and the adapter's own options, for every camera; stateDir and
    // bus.trace stay empty: they are each camera's, in `cameras`.
    AdapterOptions adapter;
    // One camera behind the USB adapter, or one on each --i2c-dev bus, in the order given.
    std::vector<EmulatedCameraPlace> cameras;
    // Signals sent to COMMAND at given transactions, on every camera.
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
