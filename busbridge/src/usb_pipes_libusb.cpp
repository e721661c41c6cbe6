// The adapter's pipes through libusb: the first present device with a vendor-class interface
// that has the adapter's four bulk endpoints, optionally narrowed by BUSBRIDGE_USB_ID=vvvv:pppp.
#include <libusb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "usb_pipes.h"

namespace busbridge {

namespace {

constexpr std::uint8_t kVendorSpecificClass = 0xFF;
constexpr std::uint8_t kAdapterEndpoints[] = {kCommandPipe, kWriteDataPipe, kReadDataPipe,
                                              kStatusPipe};

struct UsbId {
    std::uint16_t vendor;
    std::uint16_t product;
};

struct AdapterInterface {
    int number;
    int alternateSetting;
};

using Context = std::shared_ptr<libusb_context>;

// The process's context, made on first use and never destroyed at exit (adapters may still be
// open then). libusb keeps its device list current from the system's hot-plug events; where none
// come (a container without udev, an emulation), a search that misses takes a fresh context,
// which lists the devices anew. A context replaced so lives on while an adapter opened through
// it is open.
Context& CurrentContext() {
    static auto* current = new Context;
    return *current;
}

// The current context, or a fresh one when `fresh` or there is none yet; null with `error` when
// libusb cannot start.
Context SharedContext(int& error, bool fresh) {
    Context& current = CurrentContext();
    error = LIBUSB_SUCCESS;
    if (!current || fresh) {
        libusb_context* made = nullptr;
        error = libusb_init(&made);
        if (error != LIBUSB_SUCCESS) {
            return nullptr;
        }
        // Called, not named: naming it would bind libusb at load time rather than at first use.
        current = Context(made, [](libusb_context* context) { libusb_exit(context); });
    }
    return current;
}

std::string StepFailure(const char* step, int error) {
    return std::string(step) + " failed, " + libusb_strerror(error) + ".\n";
}

// Null when BUSBRIDGE_USB_ID is unset, an id that matches nothing when it is malformed.
std::optional<UsbId> WantedUsbId(bool& malformed) {
    malformed = false;
    const char* text = std::getenv("BUSBRIDGE_USB_ID");
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    unsigned vendor = 0;
    unsigned product = 0;
    int consumed = 0;
    if (std::sscanf(text, "%4x:%4x%n", &vendor, &product, &consumed) != 2 ||
        text[consumed] != '\0') {
        malformed = true;
        return std::nullopt;
    }
    return UsbId{static_cast<std::uint16_t>(vendor), static_cast<std::uint16_t>(product)};
}

bool HasBulkEndpoint(const libusb_interface_descriptor& setting, std::uint8_t address) {
    for (int i = 0; i < setting.bNumEndpoints; ++i) {
        const libusb_endpoint_descriptor& endpoint = setting.endpoint[i];
        if (endpoint.bEndpointAddress == address &&
            (endpoint.bmAttributes & 0x03) == LIBUSB_TRANSFER_TYPE_BULK) {
            return true;
        }
    }
    return false;
}

bool IsAdapterSetting(const libusb_interface_descriptor& setting) {
    if (setting.bInterfaceClass != kVendorSpecificClass) {
        return false;
    }
    for (std::uint8_t address : kAdapterEndpoints) {
        if (!HasBulkEndpoint(setting, address)) {
            return false;
        }
    }
    return true;
}

std::optional<AdapterInterface> FindAdapterInterface(libusb_device* device) {
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS &&
        libusb_get_config_descriptor(device, 0, &config) != LIBUSB_SUCCESS) {
        return std::nullopt;
    }
    std::optional<AdapterInterface> found;
    for (int i = 0; i < config->bNumInterfaces && !found; ++i) {
        const libusb_interface& usbInterface = config->interface[i];
        for (int a = 0; a < usbInterface.num_altsetting && !found; ++a) {
            const libusb_interface_descriptor& setting = usbInterface.altsetting[a];
            if (IsAdapterSetting(setting)) {
                found = AdapterInterface{setting.bInterfaceNumber, setting.bAlternateSetting};
            }
        }
    }
    libusb_free_config_descriptor(config);
    return found;
}

// The adapter interface last found, on a device of the context that listed it. A device stays
// the same libusb object for as long as it is plugged in (a replug is a new one), so its
// interface is looked up in its descriptors once rather than at every open; each lookup reads
// the active configuration from sysfs. The reference keeps the object, so its address cannot
// come back as another device's. Forgotten when opening or claiming it fails.
struct KnownAdapter {
    Context context;  // the device's; released after the device
    libusb_device* device = nullptr;
    AdapterInterface adapter{};
};

KnownAdapter& Known() {
    static auto* known = new KnownAdapter;
    return *known;
}

void ForgetKnownAdapter() {
    KnownAdapter& known = Known();
    if (known.device != nullptr) {
        libusb_unref_device(known.device);
    }
    known = KnownAdapter{};
}

std::optional<AdapterInterface> AdapterInterfaceOf(const Context& context, libusb_device* device) {
    const KnownAdapter& known = Known();
    if (known.device == device && known.context == context) {
        return known.adapter;
    }
    const std::optional<AdapterInterface> found = FindAdapterInterface(device);
    if (found) {
        ForgetKnownAdapter();
        Known() = KnownAdapter{context, libusb_ref_device(device), *found};
    }
    return found;
}

bool MatchesId(libusb_device* device, const std::optional<UsbId>& wanted) {
    if (!wanted) {
        return true;
    }
    libusb_device_descriptor descriptor{};
    return libusb_get_device_descriptor(device, &descriptor) == LIBUSB_SUCCESS &&
           descriptor.idVendor == wanted->vendor && descriptor.idProduct == wanted->product;
}

class LibusbPipes final : public UsbPipes {
  public:
    LibusbPipes(Context context, libusb_device_handle* handle, int interfaceNumber)
        : context_(std::move(context)), handle_(handle), interfaceNumber_(interfaceNumber) {}
    ~LibusbPipes() override {
        libusb_release_interface(handle_, interfaceNumber_);
        libusb_close(handle_);
    }
    LibusbPipes(const LibusbPipes&) = delete;
    LibusbPipes& operator=(const LibusbPipes&) = delete;

    bool Write(std::uint8_t pipe, const std::uint8_t* data, std::uint32_t length,
               std::uint32_t& transferred) override {
        // libusb's signature serves both directions; it does not write to an OUT buffer.
        return Transfer(pipe, const_cast<std::uint8_t*>(data), length, transferred,
                        TransferTimeoutMs());
    }

    bool Read(std::uint8_t pipe, std::uint8_t* data, std::uint32_t length,
              std::uint32_t& transferred) override {
        return Transfer(pipe, data, length, transferred, TransferTimeoutMs());
    }

    bool ReadWithin(std::uint8_t pipe, std::uint8_t* data, std::uint32_t length,
                    std::uint32_t& transferred, unsigned timeoutMs) override {
        return Transfer(pipe, data, length, transferred, timeoutMs);
    }

    bool Unplugged() const override { return unplugged_; }

    VersionTriple DriverVersion() const override {
        const libusb_version* version = libusb_get_version();
        return {version->major, version->minor, version->micro};
    }

  private:
    bool Transfer(std::uint8_t pipe, std::uint8_t* data, std::uint32_t length,
                  std::uint32_t& transferred, unsigned timeoutMs) {
        // Only a zero-length packet may come without a buffer of the caller's.
        std::uint8_t none = 0;
        int moved = 0;
        transferred = 0;
        if (unplugged_) {
            return false;
        }
        const int result = libusb_bulk_transfer(handle_, pipe, length == 0 ? &none : data,
                                                static_cast<int>(length), &moved, timeoutMs);
        transferred = static_cast<std::uint32_t>(moved);
        unplugged_ = result == LIBUSB_ERROR_NO_DEVICE;
        return result == LIBUSB_SUCCESS;
    }

    Context context_;  // first: it outlives the handle
    libusb_device_handle* handle_;
    bool unplugged_ = false;
    int interfaceNumber_;
};

// Claims the adapter's interface, taking it from a kernel driver that holds it.
int ClaimAdapter(libusb_device_handle* handle, const AdapterInterface& adapter) {
    libusb_set_auto_detach_kernel_driver(handle, 1);
    int result = libusb_claim_interface(handle, adapter.number);
    if (result == LIBUSB_SUCCESS && adapter.alternateSetting != 0) {
        result = libusb_set_interface_alt_setting(handle, adapter.number, adapter.alternateSetting);
        if (result != LIBUSB_SUCCESS) {
            libusb_release_interface(handle, adapter.number);
        }
    }
    return result;
}

// Whether a failed search may be the context's stale list: the adapter not among the devices,
// or a device listed that is no longer there.
bool IsMiss(int error) {
    return error == LIBUSB_ERROR_NOT_FOUND || error == LIBUSB_ERROR_NO_DEVICE;
}

// Opens and claims the first adapter the context lists; null with the libusb error and the
// reason to print when none could be.
std::unique_ptr<UsbPipes> OpenListedAdapter(const std::optional<UsbId>& wanted, bool fresh,
                                            int& error, std::string& failure) {
    const Context context = SharedContext(error, fresh);
    if (!context) {
        failure = StepFailure("libusb_init", error);
        return nullptr;
    }
    libusb_device** devices = nullptr;
    const ssize_t count = libusb_get_device_list(context.get(), &devices);
    if (count < 0) {
        error = static_cast<int>(count);
        failure = StepFailure("libusb_get_device_list", error);
        return nullptr;
    }
    libusb_device* device = nullptr;
    std::optional<AdapterInterface> adapter;
    for (ssize_t i = 0; i < count && !adapter; ++i) {
        if (MatchesId(devices[i], wanted)) {
            adapter = AdapterInterfaceOf(context, devices[i]);
            device = devices[i];
        }
    }
    if (!adapter) {
        libusb_free_device_list(devices, 1);
        error = LIBUSB_ERROR_NOT_FOUND;
        failure = StepFailure("Finding the adapter's USB interface", error);
        return nullptr;
    }

    libusb_device_handle* handle = nullptr;
    error = libusb_open(device, &handle);
    libusb_free_device_list(devices, 1);
    if (error != LIBUSB_SUCCESS) {
        ForgetKnownAdapter();
        failure = StepFailure("libusb_open", error);
        return nullptr;
    }
    error = ClaimAdapter(handle, *adapter);
    if (error != LIBUSB_SUCCESS) {
        ForgetKnownAdapter();  // perhaps set to another configuration: look again next time
    }
    if (error == LIBUSB_ERROR_NO_DEVICE) {
        // Gone between the list and the claim: a stale list, like a device that is not there.
        failure = StepFailure("libusb_claim_interface", error);
        libusb_close(handle);
        return nullptr;
    }
    if (error != LIBUSB_SUCCESS) {
        // A library owns no window: the claim failure goes where a console user sees it.
        std::fprintf(stderr, "IIC_USB: Error %d\n", error);
        libusb_close(handle);
        return nullptr;
    }
    return std::make_unique<LibusbPipes>(context, handle, adapter->number);
}

}  // namespace

namespace platform {

std::unique_ptr<UsbPipes> OpenFirstAdapter(std::string& failure) {
    bool malformedId = false;
    const std::optional<UsbId> wanted = WantedUsbId(malformedId);
    if (malformedId) {
        failure = std::string("BUSBRIDGE_USB_ID is not of the form vvvv:pppp, ") +
                  libusb_strerror(LIBUSB_ERROR_INVALID_PARAM) + ".\n";
        return nullptr;
    }
    // A context made before the adapter was plugged in (again) may not list it yet.
    const bool hadContext = CurrentContext() != nullptr;
    int error = LIBUSB_SUCCESS;
    std::unique_ptr<UsbPipes> pipes = OpenListedAdapter(wanted, false, error, failure);
    if (!pipes && hadContext && IsMiss(error)) {
        failure.clear();
        pipes = OpenListedAdapter(wanted, true, error, failure);
    }
    return pipes;
}

}  // namespace platform
}  // namespace busbridge
