#include "usb_pipes.h"

#include <utility>

namespace busbridge {

namespace {
UsbPipesFactory& InstalledFactory() {
    static UsbPipesFactory factory;
    return factory;
}
}  // namespace

std::unique_ptr<UsbPipes> OpenUsbPipes() {
    const UsbPipesFactory& factory = InstalledFactory();
    return factory ? factory() : platform::OpenFirstAdapter();
}

UsbPipesFactory SetUsbPipesFactory(UsbPipesFactory factory) {
    return std::exchange(InstalledFactory(), std::move(factory));
}

}  // namespace busbridge
