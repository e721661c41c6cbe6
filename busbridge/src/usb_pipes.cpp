#include "usb_pipes.h"

#include <utility>

namespace busbridge {

namespace {
UsbPipesFactory& InstalledFactory() {
    static UsbPipesFactory factory;
    return factory;
}

unsigned transferTimeoutMs = kTransferTimeoutMs;
}  // namespace

std::unique_ptr<UsbPipes> OpenUsbPipes() {
    const UsbPipesFactory& factory = InstalledFactory();
    return factory ? factory() : platform::OpenFirstAdapter();
}

UsbPipesFactory SetUsbPipesFactory(UsbPipesFactory factory) {
    return std::exchange(InstalledFactory(), std::move(factory));
}

unsigned TransferTimeoutMs() {
    return transferTimeoutMs;
}

void SetTransferTimeoutMs(unsigned milliseconds) {
    transferTimeoutMs = milliseconds;
}

}  // namespace busbridge
