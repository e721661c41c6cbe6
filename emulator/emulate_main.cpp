// t9l53-emulate: runs a command with the emulated adapter and camera attached.
#include <iostream>

#include "child_process.h"
#include "emulate_options.h"
#include "emulated_i2c_dev.h"
#include "hex_bytes.h"
#include "trace_sink.h"

namespace {

constexpr int kUsageError = 2;

int Fail(const std::string& message) {
    std::cerr << "t9l53-emulate: " << message << '\n';
    return kUsageError;
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace t9l53::emu;
    ParsedCommandLine parsed = ParseEmulateCommandLine(argc, argv);
    if (parsed.outcome == ParseOutcome::Help) {
        std::cout << parsed.text;
        return 0;
    }
    if (parsed.outcome == ParseOutcome::Error) {
        return Fail(parsed.text);
    }
    EmulateCommand& run = parsed.command;
    std::string error;
    if (!run.traceFile.empty()) {
        std::shared_ptr<FileTrace> trace = FileTrace::Open(run.traceFile, error);
        if (!trace) {
            return Fail(error);
        }
        run.adapter.bus.trace = trace;
    }
    if (!run.signals.empty()) {
        std::vector<SignalingTrace::Trigger> triggers;
        for (const SignalAt& at : run.signals) {
            triggers.push_back({FormatHexBytes(at.bytes), at.signal});
        }
        run.adapter.bus.trace =
            std::make_shared<SignalingTrace>(run.adapter.bus.trace, std::move(triggers));
    }
    std::unique_ptr<EmulatedAdapter> adapter;
    std::unique_ptr<EmulatedI2cDev> i2cDev;
    if (run.i2cDevBus) {
        I2cDevOptions options;
        options.bus = run.adapter.bus;
        options.busNumber = *run.i2cDevBus;
        options.stateDir = run.adapter.stateDir;
        i2cDev = EmulatedI2cDev::Start(options, error);
    } else {
        adapter = EmulatedAdapter::Start(run.adapter, error);
    }
    if (!adapter && !i2cDev) {
        return Fail(error);
    }
    const int status = RunUnderPreload(run.command, error);
    if (status < 0) {
        return Fail(error);
    }
    return status;
}
