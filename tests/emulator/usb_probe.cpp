// A small libusb program for the end-to-end tests:
//   usb_probe count                      prints how many adapters libusb finds
//   usb_probe run PACKET [DATA]          one command exchange (bytes as "08 00 01 38 00 31");
//                                        prints "data: ..." and "status: N"
//   usb_probe write-read REG VALUE       writes a register, reads it back, prints both statuses
//                                        and the value read
//   usb_probe late PACKET                one read command exchange that gives up after 100 ms,
//                                        then one more read of the status pipe: prints the
//                                        exchange as `run` does and "late status: N" (or none)
// Exit status 0, or 1 when no adapter is found or a transfer fails.
#include <cstdio>
#include <string>

#include "adapter_usb_client.h"
#include "hex_bytes.h"

namespace {

using t9l53::emu::FormatHexBytes;
using t9l53::emu::ParseHexByte;
using t9l53::emu::ParseHexBytes;
using t9l53::emu::test::AdapterUsbClient;
using t9l53::emu::test::Exchange;

int Report(const Exchange& exchange) {
    if (exchange.result != 0) {
        std::printf("transfer failed: %s\n", libusb_error_name(exchange.result));
        return 1;
    }
    std::printf("data: %s\nstatus: %d\n", FormatHexBytes(exchange.data).c_str(),
                exchange.status ? *exchange.status : -1);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string mode = argc > 1 ? argv[1] : "";
    std::string error;
    if (mode == "count") {
        const int count = AdapterUsbClient::CountAdapters(error);
        std::printf("adapters: %d\n", count);
        return count > 0 ? 0 : 1;
    }
    auto client = AdapterUsbClient::Open(error);
    if (!client) {
        std::printf("no adapter: %s\n", error.c_str());
        return 1;
    }
    if (mode == "run" && argc >= 3) {
        const auto packet = ParseHexBytes(argv[2]);
        const auto data = argc > 3 ? ParseHexBytes(argv[3]) : std::nullopt;
        return Report(client->Run(packet.value_or(std::vector<std::uint8_t>{}), data));
    }
    if (mode == "late" && argc == 3) {
        constexpr unsigned kGiveUpMs = 100;
        const auto packet = ParseHexBytes(argv[2]);
        Report(client->Run(packet.value_or(std::vector<std::uint8_t>{}), std::nullopt, kGiveUpMs));
        std::vector<std::uint8_t> late;
        const int result = client->BulkIn(0x88, 1, late, kGiveUpMs);
        std::printf("late status: %s\n",
                    result == 0 ? FormatHexBytes(late).c_str() : libusb_error_name(result));
        return 0;
    }
    if (mode == "write-read" && argc == 4) {
        const std::uint8_t reg = ParseHexByte(argv[2]).value_or(0);
        const std::uint8_t value = ParseHexByte(argv[3]).value_or(0);
        const Exchange written =
            client->Run({0x01, 0x00, 0x03, 0x38, reg, 0x30}, {{0x30, reg, value}});
        const Exchange read = client->Run({0x08, 0x00, 0x01, 0x38, reg, 0x31}, std::nullopt);
        if (written.result != 0 || read.result != 0) {
            std::printf("transfer failed\n");
            return 1;
        }
        std::printf("write status: %d\nread status: %d\nvalue: %s\n", written.status.value_or(-1),
                    read.status.value_or(-1), FormatHexBytes(read.data).c_str());
        return 0;
    }
    std::fprintf(
        stderr,
        "usage: usb_probe count | run PACKET [DATA] | write-read REG VALUE | late PACKET\n");
    return 2;
}
