// t9l53-emulate: runs a command with the emulated adapter and camera attached.
#include <iostream>
#include <vector>

#include "cable_signals.h"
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
    CableSignals::Block();
    std::string error;
    std::unique_ptr<EmulatedAdapter> adapter;
    // Every bus after the first joins the first one's testbed.
    std::vector<std::unique_ptr<EmulatedI2cDev>> buses;
    for (const EmulatedCameraPlace& camera : run.cameras) {
        AdapterOptions options = run.adapter;
        options.stateDir = camera.stateDir;
        options.serial = camera.serial;
        if (!camera.traceFile.empty()) {
            options.bus.trace = FileTrace::Open(camera.traceFile, error);
            if (!options.bus.trace) {
                return Fail(error);
            }
        }
        if (!run.signals.empty()) {
            std::vector<SignalingTrace::Trigger> triggers;
            for (const SignalAt& at : run.signals) {
                triggers.push_back({FormatHexBytes(at.bytes), at.signal, at.occurrence});
            }
            options.bus.trace = std::make_shared<SignalingTrace>(
                options.bus.trace, std::move(triggers), SignalCommand);
        }
        if (camera.i2cDevBus) {
            I2cDevOptions bus;
            bus.bus = options.bus;
            bus.busNumber = *camera.i2cDevBus;
            bus.stateDir = options.stateDir;
            bus.serial = options.serial;
            bus.noAccess = options.noAccess;
            bus.cable = options.cable;
            buses.push_back(
                EmulatedI2cDev::Start(bus, error, buses.empty() ? nullptr : buses.front().get()));
            if (!buses.back()) {
                return Fail(error);
            }
        } else if (adapter = EmulatedAdapter::Start(options, error); !adapter) {
            return Fail(error);
        }
    }
    const CableSignals cable(
        [&] {
            if (adapter) {
                adapter->Unplug();
            }
            for (const auto& bus : buses) {
                bus->Unplug();
            }
        },
        [&] {
            std::string reason;
            if (adapter && !adapter->Replug(reason)) {
                std::cerr << "t9l53-emulate: " << reason << '\n';
            }
            for (const auto& bus : buses) {
                if (!bus->Replug(reason)) {
                    std::cerr << "t9l53-emulate: " << reason << '\n';
                }
            }
        });
    const int status = RunUnderPreload(run.command, error);
    if (status < 0) {
        return Fail(error);
    }
    return status;
}
