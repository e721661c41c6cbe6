#include "usb_pipes.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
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
    return factory ? factory() : platform::OpenFirstAdapter();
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
