#include "usb_pipes.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace busbridge {

namespace {
UsbPipesFactory& InstalledFactory() {
    static UsbPipesFactory factory;
    return factory;
}

// Set by SetTransferTimeoutMs; until then the environment or the default decides.
std::optional<unsigned> chosenTimeoutMs;

// The longest time-out BUSBRIDGE_TIMEOUT_MS may ask for: a minute.
constexpr unsigned kLongestTimeoutMs = 60000;

// Prints an attempt's failure line unless the previous attempt ended with the same one; an
// attempt without a line (an adapter opened, or a reason shown otherwise) ends the repeat.
void ReportOpenFailure(const std::string& failure) {
    static std::mutex mutex;
    static std::string previous;
    const std::scoped_lock lock(mutex);
    if (!failure.empty() && failure != previous) {
        std::fputs(failure.c_str(), stderr);
        std::fflush(stderr);
    }
    previous = failure;
}

}  // namespace

unsigned TimeoutFromEnvironment(const char* text) {
    unsigned milliseconds = 0;
    if (text == nullptr || *text == '\0') {
        return kTransferTimeoutMs;
    }
    const char* end = text + std::strlen(text);
    const auto [stop, problem] = std::from_chars(text, end, milliseconds);
    if (problem != std::errc() || stop != end || milliseconds == 0 ||
        milliseconds > kLongestTimeoutMs) {
        return kTransferTimeoutMs;
    }
    return milliseconds;
}

std::unique_ptr<UsbPipes> OpenUsbPipes() {
    const UsbPipesFactory& factory = InstalledFactory();
    if (factory) {
        return factory();
    }
    std::string failure;
    std::unique_ptr<UsbPipes> pipes = platform::OpenFirstAdapter(failure);
    ReportOpenFailure(pipes ? std::string() : failure);
    return pipes;
}

UsbPipesFactory SetUsbPipesFactory(UsbPipesFactory factory) {
    return std::exchange(InstalledFactory(), std::move(factory));
}

unsigned TransferTimeoutMs() {
    return chosenTimeoutMs ? *chosenTimeoutMs
                           : TimeoutFromEnvironment(std::getenv(kTimeoutVariable));
}

void SetTransferTimeoutMs(unsigned milliseconds) {
    chosenTimeoutMs = milliseconds;
}

}  // namespace busbridge
