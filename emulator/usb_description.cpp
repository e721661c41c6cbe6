#include "usb_description.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "adapter_protocol.h"

namespace t9l53::emu {

namespace {

constexpr std::uint8_t kBulk = 0x02;
constexpr std::uint16_t kMaxPacket = 512;  // high speed bulk
constexpr std::uint8_t kEndpoints[] = {kCommandPipe, kWritePipe, kReadPipe, kStatusPipe};

std::uint8_t Low(std::uint16_t v) {
    return static_cast<std::uint8_t>(v & 0xFF);
}
std::uint8_t High(std::uint16_t v) {
    return static_cast<std::uint8_t>(v >> 8);
}

std::vector<std::uint8_t> Descriptors() {
    std::vector<std::uint8_t> bytes = {
        // device: USB 2.0, class per interface, EP0 64 bytes, no strings, one configuration
        18,
        0x01,
        0x00,
        0x02,
        0x00,
        0x00,
        0x00,
        64,
        Low(kAdapterVendorId),
        High(kAdapterVendorId),
        Low(kAdapterProductId),
        High(kAdapterProductId),
        0x00,
        0x01,
        0,
        0,
        0,
        1};
    const auto total = static_cast<std::uint16_t>(9 + 9 + 7 * std::size(kEndpoints));
    const std::vector<std::uint8_t> configuration = {
        9,
        0x02,
        Low(total),
        High(total),
        1,
        1,
        0,
        0x80,
        50,  // bus powered, 100 mA
        9,
        0x04,
        0,
        0,
        static_cast<std::uint8_t>(std::size(kEndpoints)),
        0xFF,
        0x00,
        0x00,
        0};
    bytes.insert(bytes.end(), configuration.begin(), configuration.end());
    for (std::uint8_t endpoint : kEndpoints) {
        bytes.insert(bytes.end(), {7, 0x05, endpoint, kBulk, Low(kMaxPacket), High(kMaxPacket), 0});
    }
    return bytes;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

}  // namespace

std::string AdapterDeviceNode(unsigned deviceNumber) {
    char node[32];
    std::snprintf(node, sizeof node, "/dev/bus/usb/001/%03u", deviceNumber % 1000);
    return node;
}

std::string AdapterDeviceRecord(unsigned deviceNumber) {
    char number[8];
    std::snprintf(number, sizeof number, "%03u", deviceNumber % 1000);
    const std::string devnum = std::to_string(deviceNumber);
    return "P: /devices/pci0000:00/0000:00:14.0/usb1/1-1\n"
           "N: bus/usb/001/" +
           std::string(number) +
           "\n"
           "E: SUBSYSTEM=usb\n"
           "E: DEVTYPE=usb_device\n"
           "E: DEVNAME=" +
           AdapterDeviceNode(deviceNumber) +
           "\n"
           "E: BUSNUM=001\n"
           "E: DEVNUM=" +
           number +
           "\n"
           "E: PRODUCT=1209/1/100\n"
           "A: busnum=1\\n\n"
           "A: devnum=" +
           devnum +
           "\\n\n"
           "A: speed=480\\n\n"
           "A: bConfigurationValue=1\\n\n"
           "A: bNumConfigurations=1\\n\n"
           "A: idVendor=1209\\n\n"
           "A: idProduct=0001\\n\n"
           "H: descriptors=" +
           Hex(Descriptors()) + "\n";
}

}  // namespace t9l53::emu
