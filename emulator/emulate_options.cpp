#include "emulate_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <optional>

#include "adapter_protocol.h"
#include "hex_bytes.h"
#include "program_version.h"

namespace t9l53::emu {

namespace {

constexpr char kDescription[] =
    "Runs COMMAND with an emulated USB I2C adapter (1209:0001) and a T9L53 camera attached, "
    "and exits with COMMAND's status.";
// Far above the bus numbers of any real machine.
constexpr unsigned kMaxI2cDevBus = 255;
// Ten minutes: longer than any test or demo waits for a camera.
constexpr std::uint64_t kMaxStartDelayMs = 600'000;
// More transactions than any sequence of the tool makes.
constexpr std::uint64_t kMaxOccurrence = 1'000'000;

// The adapter's four bulk pipes, the only ones a fault can stick.
constexpr std::uint8_t kAdapterPipes[] = {kCommandPipe, kWritePipe, kReadPipe, kStatusPipe};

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

// The byte strings of a repeatable fault option ("31 0A").
bool ParsePrefixes(const char* option, const std::vector<std::string>& texts,
                   std::vector<std::vector<std::uint8_t>>& prefixes, std::string& error) {
    for (const std::string& text : texts) {
        auto bytes = ParseHexBytes(text);
        if (!bytes) {
            error = std::string(option) + ": not hexadecimal bytes: " + text;
            return false;
        }
        prefixes.push_back(std::move(*bytes));
    }
    return true;
}

// The pipes of --stuck-pipe, each one of the adapter's four.
bool ParsePipes(const std::vector<std::string>& texts, std::vector<std::uint8_t>& pipes,
                std::string& error) {
    for (const std::string& text : texts) {
        const std::optional<std::uint8_t> pipe = ParseHexByte(text);
        if (!pipe || std::find(std::begin(kAdapterPipes), std::end(kAdapterPipes), *pipe) ==
                         std::end(kAdapterPipes)) {
            error = "--stuck-pipe: not one of the adapter's pipes 02, 04, 86, 88: " + text;
            return false;
        }
        pipes.push_back(*pipe);
    }
    return true;
}

// The bus number, all of the text.
std::optional<unsigned> ParseBusNumber(const std::string& text) {
    const std::optional<std::uint64_t> bus = ParseCount(text);
    if (!bus || *bus > kMaxI2cDevBus) {
        return std::nullopt;
    }
    return static_cast<unsigned>(*bus);
}

// A per-camera option is given once for each camera or not at all: two cameras never share a
// state folder or a trace file.
bool CountFits(const char* option, std::size_t count, std::size_t cameras, std::string& error) {
    if (count == 0 || count == cameras) {
        return true;
    }
    error = std::string(option) + ": one for each camera, in the order of --i2c-dev (" +
            std::to_string(count) + " given for " + std::to_string(cameras) +
            (cameras == 1 ? " camera)" : " cameras)");
    return false;
}

// A serial number as the program shows it: "0x" and up to 32 hexadecimal digits, the last
// two being byte 0; shorter numbers are filled with zero bytes.
std::optional<SerialNumber> ParseSerial(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    }
    if (text.empty() || text.size() > 2 * kSerialSize) {
        return std::nullopt;
    }
    SerialNumber serial{};
    std::size_t digit = 0;
    for (auto c = text.rbegin(); c != text.rend(); ++c, ++digit) {
        int value = 0;
        if (*c >= '0' && *c <= '9') {
            value = *c - '0';
        } else if (*c >= 'a' && *c <= 'f') {
            value = *c - 'a' + 10;
        } else if (*c >= 'A' && *c <= 'F') {
            value = *c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        serial[digit / 2] |= static_cast<std::uint8_t>(value << (4 * (digit % 2)));
    }
    return serial;
}

// The cameras the options ask for, each with its bus, state folder, trace file and serial.
bool PlaceCameras(const std::vector<std::string>& buses, const std::vector<std::string>& states,
                  const std::vector<std::string>& traces, const std::vector<std::string>& serials,
                  std::vector<EmulatedCameraPlace>& cameras, std::string& error) {
    cameras.assign(std::max<std::size_t>(buses.size(), 1), {});
    for (std::size_t i = 0; i < buses.size(); ++i) {
        const std::optional<unsigned> bus = ParseBusNumber(buses[i]);
        if (!bus) {
            error = "--i2c-dev: not a bus number: " + buses[i];
            return false;
        }
        for (std::size_t before = 0; before < i; ++before) {
            if (cameras[before].i2cDevBus == bus) {
                error = "--i2c-dev: bus " + buses[i] + " given twice";
                return false;
            }
        }
        cameras[i].i2cDevBus = bus;
    }
    if (!CountFits("--state", states.size(), cameras.size(), error) ||
        !CountFits("--trace", traces.size(), cameras.size(), error) ||
        !CountFits("--serial", serials.size(), cameras.size(), error)) {
        return false;
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        cameras[i].stateDir = states[i];
    }
    for (std::size_t i = 0; i < traces.size(); ++i) {
        cameras[i].traceFile = traces[i];
    }
    for (std::size_t i = 0; i < serials.size(); ++i) {
        cameras[i].serial = ParseSerial(serials[i]);
        if (!cameras[i].serial) {
            error = "--serial: not up to 32 hexadecimal digits: " + serials[i];
            return false;
        }
    }
    return true;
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
    std::vector<std::string> stateDirs;
    std::vector<std::string> traceFiles;
    app.add_option("--state", stateDirs,
                   "folder that keeps the camera's EEPROM, stored settings and serial number "
                   "(created with factory contents); default: none kept. With several --i2c-dev "
                   "buses, one for each, in their order")
        ->allow_extra_args(false);
    app.add_option("--trace", traceFiles,
                   "write one line per I2C transaction to FILE. With several --i2c-dev buses, "
                   "one for each, in their order")
        ->allow_extra_args(false);
    std::vector<std::string> serials;
    app.add_option("--serial", serials,
                   "HEX: the camera's serial number as t9l53ctl info shows it (\"0x31\" up to 32 "
                   "hexadecimal digits; replaces the one in --state). With several --i2c-dev "
                   "buses, one for each, in their order")
        ->allow_extra_args(false);
    app.add_option("--address", address, "the camera's 8-bit I2C address (default 0x70)");
    app.add_flag("--silent", adapter.bus.silent, "no camera answers");
    app.add_flag("--no-adapter", adapter.noAdapter, "no USB adapter is present");
    app.add_flag("--no-access", adapter.noAccess,
                 "the adapter's device node (or each /dev/i2c-N) has no access rights (mode "
                 "0000): a user without the privilege to override file permissions is refused");
    app.add_option("--nack", nacks,
                   "bytes (\"31 0A\"): the camera does not acknowledge transactions whose "
                   "written bytes begin with them; repeatable")
        ->allow_extra_args(false);
    std::vector<std::string> ignores;
    app.add_option("--ignore", ignores,
                   "bytes (\"A4 50\"): the camera acknowledges writes whose bytes begin with "
                   "them and keeps nothing of them (a write that does not stick); repeatable")
        ->allow_extra_args(false);
    auto* nackAfterOption = app.add_option("--nack-after", nackAfter,
                                           "the camera acknowledges N transactions, then none");
    std::string startDelay;
    auto* startDelayOption = app.add_option(
        "--start-delay", startDelay,
        "MS: the camera acknowledges nothing for MS milliseconds from the first transaction on (a "
        "camera still powering up when the program starts looking)");
    std::string lateStatus;
    auto* lateStatusOption =
        app.add_option("--late-status", lateStatus,
                       "the adapter withholds the status byte of its N-th command (from 1) until "
                       "the host gives up waiting for it, then sends it late");
    std::vector<std::string> stuckPipes;
    app.add_option("--stuck-pipe", stuckPipes,
                   "pipe (02, 04, 86 or 88): the adapter never completes a transfer on it, so "
                   "every transfer there ends in the host's time-out; repeatable")
        ->allow_extra_args(false);
    struct SignalOption {
        const char* name;
        int signal;
        const char* help;
        std::string bytes;
    };
    SignalOption signalOptions[] = {
        {"--interrupt-at",
         SIGINT,
         "bytes (\"A2 30\", or \"A1 00@2\" for the second such transaction): COMMAND gets "
         "SIGINT while the camera handles the first transaction whose written bytes begin with "
         "them",
         {}},
        {"--terminate-at", SIGTERM, "bytes: the same with SIGTERM", {}},
    };
    for (SignalOption& option : signalOptions) {
        app.add_option(option.name, option.bytes, option.help);
    }
    struct CountOption {
        const char* name;
        const char* help;
        std::uint64_t least;
        std::uint64_t most;
        const char* what;  // what the number must be, for the error
        std::string text;
    };
    CountOption cableOptions[] = {
        {"--unplug-at",
         "N: the adapter (or each --i2c-dev bus) is unplugged at the N-th transaction on the "
         "camera's bus (from 1), which never reaches the bus: its node and sysfs entry go and "
         "every call on a handle opened before fails with ENODEV. SIGUSR1 to t9l53-emulate "
         "unplugs at a moment of the caller's choosing, SIGUSR2 plugs back in",
         1,
         kMaxOccurrence,
         "a transaction number (1 or more)",
         {}},
        {"--replug-after",
         "MS: after an unplug at --unplug-at, the adapter comes back MS milliseconds later as a "
         "new USB device (the next device number; an I2C bus under its own number)",
         0,
         kMaxStartDelayMs,
         "milliseconds (0 to 600000)",
         {}},
        {"--camera-restart-at",
         "N: the camera is power-cycled just before the N-th transaction (from 1): from then on "
         "its registers hold its stored settings",
         1,
         kMaxOccurrence,
         "a transaction number (1 or more)",
         {}},
    };
    for (CountOption& option : cableOptions) {
        app.add_option(option.name, option.text, option.help);
    }
    std::vector<std::string> i2cDevBuses;
    app.add_option("--i2c-dev", i2cDevBuses,
                   "the camera sits on an emulated Linux I2C bus /dev/i2c-N (dongle = I2CDEV, "
                   "bus = N) instead of behind the USB adapter; repeated, one camera on each bus "
                   "(the address and the faults hold for all of them)")
        ->allow_extra_args(false);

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
    if (!ParsePrefixes("--nack", nacks, adapter.bus.nackPrefixes, parsed.text) ||
        !ParsePrefixes("--ignore", ignores, adapter.bus.ignorePrefixes, parsed.text) ||
        !ParsePipes(stuckPipes, adapter.stuckPipes, parsed.text)) {
        return parsed;
    }
    for (const SignalOption& option : signalOptions) {
        if (option.bytes.empty()) {
            continue;
        }
        // "A1 00@2": the second transaction that begins so.
        const std::size_t at = option.bytes.find('@');
        auto bytes = ParseHexBytes(std::string_view(option.bytes).substr(0, at));
        const std::optional<std::uint64_t> occurrence =
            at == std::string::npos ? 1 : ParseCount(option.bytes.substr(at + 1));
        if (!bytes || bytes->empty() || !occurrence || *occurrence == 0 ||
            *occurrence > kMaxOccurrence) {
            parsed.text = std::string(option.name) +
                          ": not hexadecimal bytes with an optional @N (N from 1): " + option.bytes;
            return parsed;
        }
        parsed.command.signals.push_back(
            {std::move(*bytes), option.signal, static_cast<unsigned>(*occurrence)});
    }
    if (nackAfterOption->count() > 0) {
        const std::optional<std::uint64_t> count = ParseCount(nackAfter);
        if (!count) {
            parsed.text = "--nack-after: not a count of transactions: " + nackAfter;
            return parsed;
        }
        adapter.bus.nackAfter = *count;
    }
    if (startDelayOption->count() > 0) {
        const std::optional<std::uint64_t> delay = ParseCount(startDelay);
        if (!delay || *delay > kMaxStartDelayMs) {
            parsed.text = "--start-delay: not milliseconds (0 to 600000): " + startDelay;
            return parsed;
        }
        adapter.bus.startDelay = std::chrono::milliseconds(*delay);
    }
    if (lateStatusOption->count() > 0) {
        const std::optional<std::uint64_t> command = ParseCount(lateStatus);
        if (!command || *command == 0) {
            parsed.text = "--late-status: not a command number (1 or more): " + lateStatus;
            return parsed;
        }
        adapter.lateStatusCommand = *command;
    }
    std::optional<std::uint64_t> counts[std::size(cableOptions)];
    for (std::size_t i = 0; i < std::size(cableOptions); ++i) {
        const CountOption& option = cableOptions[i];
        if (option.text.empty()) {
            continue;
        }
        counts[i] = ParseCount(option.text);
        if (!counts[i] || *counts[i] < option.least || *counts[i] > option.most) {
            parsed.text = std::string(option.name) + ": not " + option.what + ": " + option.text;
            return parsed;
        }
    }
    adapter.cable.unplugAt = counts[0];
    if (counts[1]) {
        if (!counts[0]) {
            parsed.text = "--replug-after: needs --unplug-at";
            return parsed;
        }
        adapter.cable.replugAfter = std::chrono::milliseconds(*counts[1]);
    }
    adapter.bus.cameraRestartAt = counts[2];
    if (!PlaceCameras(i2cDevBuses, stateDirs, traceFiles, serials, parsed.command.cameras,
                      parsed.text)) {
        return parsed;
    }
    if (parsed.command.command.empty()) {
        parsed.text = "missing command: t9l53-emulate [OPTIONS] -- COMMAND [ARG...]";
        return parsed;
    }
    parsed.outcome = ParseOutcome::Run;
    return parsed;
}

}  // namespace t9l53::emu
