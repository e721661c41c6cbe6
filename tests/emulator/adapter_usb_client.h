// A plain libusb client of the adapter, written for the tests and the benchmark (not the
// bridge): finds the first device with a vendor-class interface holding the adapter's four bulk
// endpoints and runs one command exchange on its pipes.
#pragma once

#include <libusb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace t9l53::emu::test {

struct Exchange {
    int result = 0;                  // 0, or the libusb error of the first failed transfer
    std::vector<std::uint8_t> data;  // what pipe 0x86 gave
    std::optional<std::uint8_t> status;
};

class AdapterUsbClient {
  public:
    // Nothing when libusb cannot start or no adapter is found; the reason in `error`.
    static std::optional<AdapterUsbClient> Open(std::string& error);
    // How many devices carry the adapter's interface.
    static int CountAdapters(std::string& error);
    ~AdapterUsbClient();
    AdapterUsbClient(AdapterUsbClient&& other) noexcept;
    AdapterUsbClient& operator=(AdapterUsbClient&&) = delete;

    // Sends the 6-byte packet; for a write command the data phase on 0x04; for a read
    // command reads the packet's data length from 0x86 (none when it is 0 or the command is
    // 11); then reads the status byte from 0x88.
    Exchange Run(const std::vector<std::uint8_t>& packet,
                 const std::optional<std::vector<std::uint8_t>>& writeData,
                 unsigned timeoutMs = 2000);
    int BulkOut(std::uint8_t endpoint, std::vector<std::uint8_t> bytes, unsigned timeoutMs);
    int BulkIn(std::uint8_t endpoint, std::size_t length, std::vector<std::uint8_t>& bytes,
               unsigned timeoutMs);

  private:
    AdapterUsbClient(libusb_context* context, libusb_device_handle* handle)
        : context_(context), handle_(handle) {}
    libusb_context* context_;
    libusb_device_handle* handle_;
};

}  // namespace t9l53::emu::test
