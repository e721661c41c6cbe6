#include "adapter_usb_client.h"

#include <algorithm>
#include <utility>

namespace t9l53::emu::test {

namespace {

constexpr std::uint8_t kAdapterEndpoints[] = {0x02, 0x04, 0x86, 0x88};

bool HasAdapterInterface(libusb_device* device) {
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != 0 &&
        libusb_get_config_descriptor(device, 0, &config) != 0) {
        return false;
    }
    bool found = false;
    for (int i = 0; i < config->bNumInterfaces && !found; ++i) {
        for (int a = 0; a < config->interface[i].num_altsetting && !found; ++a) {
            const libusb_interface_descriptor& alt = config->interface[i].altsetting[a];
            if (alt.bInterfaceClass != LIBUSB_CLASS_VENDOR_SPEC) {
                continue;
            }
            found = std::all_of(std::begin(kAdapterEndpoints), std::end(kAdapterEndpoints),
                                [&alt](std::uint8_t address) {
                                    for (int e = 0; e < alt.bNumEndpoints; ++e) {
                                        const auto& ep = alt.endpoint[e];
                                        if (ep.bEndpointAddress == address &&
                                            (ep.bmAttributes & 0x03) == LIBUSB_TRANSFER_TYPE_BULK) {
                                            return true;
                                        }
                                    }
                                    return false;
                                });
        }
    }
    libusb_free_config_descriptor(config);
    return found;
}

// The adapters among the devices; the caller frees the list.
std::vector<libusb_device*> FindAdapters(libusb_context* context, libusb_device*** list) {
    std::vector<libusb_device*> adapters;
    const ssize_t count = libusb_get_device_list(context, list);
    for (ssize_t i = 0; i < count; ++i) {
        if (HasAdapterInterface((*list)[i])) {
            adapters.push_back((*list)[i]);
        }
    }
    return adapters;
}

bool IsWriteCommand(std::uint8_t code) {
    constexpr std::uint8_t kWrites[] = {1, 3, 10, 12, 15, 17};
    return std::find(std::begin(kWrites), std::end(kWrites), code) != std::end(kWrites);
}

}  // namespace

int AdapterUsbClient::CountAdapters(std::string& error) {
    libusb_context* context = nullptr;
    if (const int r = libusb_init(&context); r != 0) {
        error = libusb_error_name(r);
        return -1;
    }
    libusb_device** list = nullptr;
    const auto adapters = FindAdapters(context, &list);
    libusb_free_device_list(list, 1);
    libusb_exit(context);
    return static_cast<int>(adapters.size());
}

std::optional<AdapterUsbClient> AdapterUsbClient::Open(std::string& error) {
    libusb_context* context = nullptr;
    if (const int r = libusb_init(&context); r != 0) {
        error = libusb_error_name(r);
        return std::nullopt;
    }
    libusb_device** list = nullptr;
    const auto adapters = FindAdapters(context, &list);
    libusb_device_handle* handle = nullptr;
    int r = LIBUSB_ERROR_NOT_FOUND;
    if (!adapters.empty()) {
        r = libusb_open(adapters.front(), &handle);
    }
    libusb_free_device_list(list, 1);
    if (r == 0) {
        r = libusb_claim_interface(handle, 0);
        if (r != 0) {
            libusb_close(handle);
        }
    }
    if (r != 0) {
        error = libusb_error_name(r);
        libusb_exit(context);
        return std::nullopt;
    }
    return AdapterUsbClient(context, handle);
}

AdapterUsbClient::AdapterUsbClient(AdapterUsbClient&& other) noexcept
    : context_(std::exchange(other.context_, nullptr)),
      handle_(std::exchange(other.handle_, nullptr)) {}

AdapterUsbClient::~AdapterUsbClient() {
    if (handle_ != nullptr) {
        libusb_release_interface(handle_, 0);
        libusb_close(handle_);
    }
    if (context_ != nullptr) {
        libusb_exit(context_);
    }
}

int AdapterUsbClient::BulkOut(std::uint8_t endpoint, std::vector<std::uint8_t> bytes,
                              unsigned timeoutMs) {
    int moved = 0;
    const int r = libusb_bulk_transfer(handle_, endpoint, bytes.data(),
                                       static_cast<int>(bytes.size()), &moved, timeoutMs);
    return r != 0 ? r : (moved == static_cast<int>(bytes.size()) ? 0 : LIBUSB_ERROR_IO);
}

int AdapterUsbClient::BulkIn(std::uint8_t endpoint, std::size_t length,
                             std::vector<std::uint8_t>& bytes, unsigned timeoutMs) {
    bytes.assign(length, 0);
    int moved = 0;
    const int r = libusb_bulk_transfer(handle_, endpoint, bytes.data(), static_cast<int>(length),
                                       &moved, timeoutMs);
    bytes.resize(static_cast<std::size_t>(std::max(moved, 0)));
    return r;
}

Exchange AdapterUsbClient::Run(const std::vector<std::uint8_t>& packet,
                               const std::optional<std::vector<std::uint8_t>>& writeData,
                               unsigned timeoutMs) {
    Exchange exchange;
    if ((exchange.result = BulkOut(0x02, packet, timeoutMs)) != 0) {
        return exchange;
    }
    const std::size_t length = static_cast<std::size_t>(packet.at(1) << 8 | packet.at(2));
    if (IsWriteCommand(packet[0])) {
        if ((exchange.result =
                 BulkOut(0x04, writeData.value_or(std::vector<std::uint8_t>{}), timeoutMs)) != 0) {
            return exchange;
        }
    } else if (packet[0] != 11 && length > 0) {
        if ((exchange.result = BulkIn(0x86, length, exchange.data, timeoutMs)) != 0) {
            return exchange;
        }
    }
    std::vector<std::uint8_t> status;
    if ((exchange.result = BulkIn(0x88, 1, status, timeoutMs)) == 0 && status.size() == 1) {
        exchange.status = status[0];
    }
    return exchange;
}

}  // namespace t9l53::emu::test
