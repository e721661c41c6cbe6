#include "emulate_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <csignal>
#include <optional>

#include "hex_bytes.h"
#include "program_version.h"

namespace t9l53::emu {

namespace {

constexpr char kDescription[] =
    "Runs COMMAND with an emulated USB I2C adapter (1209:0001) and a T9L53 camera attached, "
    "and exits with COMMAND's status.";
// Far above the bus numbers of any real machine.
constexpr unsigned kMaxI2cDevBus = 255;

// A decimal count, all of the text.
std::optional<std::uint64_t> ParseCount(const std::string& text) {
    std::uint64_t count = 0;
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, count);
    if (text.empty() || problem != std::errc() || stop != end) {
        return std::nullopt;
    }
    return count;
}

}  // namespace

ParsedCommandLine ParseEmulateCommandLine(int argc, const char* const argv[]) {
    ParsedCommandLine parsed;
    std::vector<std::string> options;
    int separator = 1;
    for (; separator < argc && std::string(argv[separator]) != "--"; ++separator) {
        options.emplace_back(argv[separator]);
    }
    for (int i = separator + 1; i < argc; ++i) {
        parsed.command.command.emplace_back(argv[i]);
    }

    CLI::App app(kDescription, "t9l53-emulate");
    app.footer("Usage: t9l53-emulate [OPTIONS] -- COMMAND [ARG...]");
    app.set_version_flag("--version", std::string("t9l53-emulate ") + kProgramVersion);
    std::string address;
    std::vector<std::string> nacks;
    std::string nackAfter;
    AdapterOptions& adapter = parsed.command.adapter;
    app.add_option("--state", adapter.stateDir,
                   "folder that keeps the camera's EEPROM, stored settings and serial number "
                   "(created with factory contents); default: none kept");
    app.add_option("--trace", parsed.command.traceFile,
                   "write one line per I2C transaction to FILE");
    app.add_option("--address", address, "the camera's 8-bit I2C address (default 0x70)");
    app.add_flag("--silent", adapter.bus.silent, "no camera answers");
    app.add_flag("--no-adapter", adapter.noAdapter, "no USB adapter is present");
    app.add_option("--nack", nacks,
                   "bytes (\"31 0A\"): the camera does not acknowledge transactions whose "
                   "written bytes begin with them; repeatable")
        ->allow_extra_args(false);
    auto* nackAfterOption = app.add_option("--nack-after", nackAfter,
                                           "the camera acknowledges N transactions, then none");
    std::string lateStatus;
    auto* lateStatusOption =
        app.add_option("--late-status", lateStatus,
                       "the adapter withholds the status byte of its N-th command (from 1) until "
                       "the host gives up waiting for it, then sends it late");
    struct SignalOption {
        const char* name;
        int signal;
        const char* help;
        std::string bytes;
    };
    SignalOption signalOptions[] = {
        {"--interrupt-at",
         SIGINT,
         "bytes (\"A2 30\"): COMMAND gets SIGINT while the camera handles the first transaction "
         "whose written bytes begin with them",
         {}},
        {"--terminate-at", SIGTERM, "bytes: the same with SIGTERM", {}},
    };
    for (SignalOption& option : signalOptions) {
        app.add_option(option.name, option.bytes, option.help);
    }
    std::string i2cDevBus;
    auto* i2cDevOption = app.add_option(
        "--i2c-dev", i2cDevBus,
        "the camera sits on an emulated Linux I2C bus /dev/i2c-N (dongle = I2CDEV, bus = N) "
        "instead of behind the USB adapter");

    try {
        std::vector<std::string> reversed(options.rbegin(), options.rend());
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        parsed.outcome = ParseOutcome::Help;
        parsed.text = app.help();
        return parsed;
    } catch (const CLI::CallForVersion& version) {
        parsed.outcome = ParseOutcome::Help;
        parsed.text = std::string(version.what()) + "\n";
        return parsed;
    } catch (const CLI::ParseError& e) {
        parsed.text = e.what();
        return parsed;
    }

    if (!address.empty()) {
        const auto value = ParseHexByte(address);
        if (!value || (*value & 0x01) != 0) {
            parsed.text = "--address: not an 8-bit write address: " + address;
            return parsed;
        }
        adapter.bus.cameraAddress = *value;
    }
    for (const std::string& text : nacks) {
        auto bytes = ParseHexBytes(text);
        if (!bytes) {
            parsed.text = "--nack: not hexadecimal bytes: " + text;
            return parsed;
        }
        adapter.bus.nackPrefixes.push_back(std::move(*bytes));
    }
    for (const SignalOption& option : signalOptions) {
        if (option.bytes.empty()) {
            continue;
        }
        auto bytes = ParseHexBytes(option.bytes);
        if (!bytes || bytes->empty()) {
            parsed.text = std::string(option.name) + ": not hexadecimal bytes: " + option.bytes;
            return parsed;
        }
        parsed.command.signals.push_back({std::move(*bytes), option.signal});
    }
    if (nackAfterOption->count() > 0) {
        const std::optional<std::uint64_t> count = ParseCount(nackAfter);
        if (!count) {
            parsed.text = "--nack-after: not a count of transactions: " + nackAfter;
            return parsed;
        }
        adapter.bus.nackAfter = *count;
    }
    if (lateStatusOption->count() > 0) {
        const std::optional<std::uint64_t> command = ParseCount(lateStatus);
        if (!command || *command == 0) {
            parsed.text = "--late-status: not a command number (1 or more): " + lateStatus;
            return parsed;
        }
        adapter.lateStatusCommand = *command;
    }
    if (i2cDevOption->count() > 0) {
        unsigned bus = 0;
        const char* end = i2cDevBus.data() + i2cDevBus.size();
        const auto [stop, problem] = std::from_chars(i2cDevBus.data(), end, bus);
        if (i2cDevBus.empty() || problem != std::errc() || stop != end || bus > kMaxI2cDevBus) {
            parsed.text = "--i2c-dev: not a bus number: " + i2cDevBus;
            return parsed;
        }
        parsed.command.i2cDevBus = bus;
    }
    if (parsed.command.command.empty()) {
        parsed.text = "missing command: t9l53-emulate [OPTIONS] -- COMMAND [ARG...]";
        return parsed;
    }
    parsed.outcome = ParseOutcome::Run;
    return parsed;
}

}  // namespace t9l53::emu
