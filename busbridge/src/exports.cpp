// The exported C functions: handles are slots of the device table, statuses and the error code
// are the process's.
#include <array>
#include <cstring>
#include <memory>
#include <optional>

#include "busbridge.h"
#include "error_table.h"
#include "iic.h"
#include "iic_usb.h"
#include "last_error.h"
#include "transfer_kind.h"
#include "usb_pipes.h"

namespace busbridge {

std::int16_t LastErrorCode = kNoError;

namespace {

constexpr std::size_t kSlotCount = 100;
constexpr BusBridgeStatus kBadHandle = BUSBRIDGE_STATUS_BAD_HANDLE;
constexpr std::uint8_t kBadHandleByte = 0xFF;

using DeviceTable = std::array<std::unique_ptr<IIC>, kSlotCount>;

// Never destroyed: devices still open when the library is unloaded stay as they are.
DeviceTable& Devices() {
    static DeviceTable* table = new DeviceTable();
    return *table;
}

// The handle test every export on a handle makes first. Null for a handle beyond the table
// (error code unchanged) and for an empty slot (error code 18).
IIC* DeviceOf(BusBridgeHandle handle) {
    if (handle >= kSlotCount) {
        return nullptr;
    }
    IIC* device = Devices()[handle].get();
    if (device == nullptr) {
        SetLastErrorCode(kInvalidHandle);
    }
    return device;
}

// A NULL pointer where the call must hand back a result: nothing is asked of the adapter,
// and the call fails as a read that brought nothing would.
BusBridgeStatus RefusedResult() {
    return SetLastErrorCode(kUsbReadError);
}

// No exception may leave the library: its callers are C programs. Whatever a call throws
// (memory exhaustion above all) ends it with `failure`, the value the export gives when it
// cannot do its work.
template <typename Result, typename Body>
Result Guarded(Result failure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

template <typename Body>
void Guarded(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

BusBridgeStatus Write(BusBridgeHandle handle, std::optional<TransferKind> kind,
                      std::uint16_t subAddress, const std::uint8_t* data, std::int32_t length) {
    IIC* device = DeviceOf(handle);
    if (device == nullptr) {
        return kBadHandle;
    }
    return kind ? device->SendData(*kind, subAddress, data, length) : kNoError;
}

BusBridgeStatus Read(BusBridgeHandle handle, std::optional<TransferKind> kind,
                     std::uint16_t subAddress, std::uint8_t* data, std::int32_t length) {
    IIC* device = DeviceOf(handle);
    if (device == nullptr) {
        return kBadHandle;
    }
    return kind ? device->ReceiveData(*kind, subAddress, data, length) : kNoError;
}

}  // namespace
}  // namespace busbridge

using namespace busbridge;

extern "C" {

BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL SendReceive(BusBridgeHandle handle,
                                                         const uint8_t* write_data,
                                                         int32_t write_length, uint8_t* read_data,
                                                         int32_t read_length) {
    return Guarded<BusBridgeStatus>(kBadHandle, [&]() -> BusBridgeStatus {
        IIC* device = DeviceOf(handle);
        if (device == nullptr) {
            return kBadHandle;
        }
        const BusBridgeStatus written = device->SendData(kPlain, 0, write_data, write_length);
        if (written > 0) {
            // Ends the failed transaction on the bus; the first failure is the one to report.
            // A write refused before it started put nothing on the bus to end.
            if (RefusedTransfer(write_data, write_length, kUsbWriteError) == kNoError) {
                device->SendData(kPlain, 0, write_data, 0);
            }
            return SetLastErrorCode(written);
        }
        return device->ReceiveData(kPlain, 0, read_data, read_length);
    });
}

#if !defined(_WIN32)
// On Windows the module definition file exports SendReceive a second time under this name;
// elsewhere a forwarding function serves (an alias attribute is not portable).
BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL SendSend(BusBridgeHandle handle,
                                                      const uint8_t* write_data,
                                                      int32_t write_length, uint8_t* read_data,
                                                      int32_t read_length) {
    return SendReceive(handle, write_data, write_length, read_data, read_length);
}
#endif

BUSBRIDGE_API int32_t BUSBRIDGE_CALL IICError(BusBridgeHandle) {
    return LastErrorCode > 0 ? 1 : 0;
}

BUSBRIDGE_API char* BUSBRIDGE_CALL ErrorString(BusBridgeHandle, char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const char* message = ErrorText(LastErrorCode);
    std::memcpy(text, message, std::strlen(message) + 1);
    return text;
}

BUSBRIDGE_API int32_t BUSBRIDGE_CALL IICInit(uint8_t device_address, int32_t, int32_t) {
    SetLastErrorCode(kNoError);
    if (const std::int16_t refused = platform::CheckOperatingSystem(); refused != kNoError) {
        SetLastErrorCode(refused);
        return BUSBRIDGE_INVALID_HANDLE;
    }
    DeviceTable& devices = Devices();
    for (std::size_t slot = 0; slot < devices.size(); ++slot) {
        if (devices[slot] != nullptr) {
            continue;
        }
        // A device that could not even be made is an adapter that could not be opened.
        return Guarded<int32_t>(BUSBRIDGE_INVALID_HANDLE, [&]() -> int32_t {
            SetLastErrorCode(kUsbDeviceNotFound);
            auto device = std::make_unique<IIC_USB>(device_address);
            if (!device->isOpen) {
                return BUSBRIDGE_INVALID_HANDLE;
            }
            device->transportKind = kUsbTransport;
            devices[slot] = std::move(device);
            SetLastErrorCode(kNoError);
            return static_cast<int32_t>(slot);
        });
    }
    SetLastErrorCode(kMaxDevicesExceeded);
    return BUSBRIDGE_INVALID_HANDLE;
}

BUSBRIDGE_API void BUSBRIDGE_CALL IICClose(BusBridgeHandle handle) {
    Guarded([&] {
        if (DeviceOf(handle) != nullptr) {
            Devices()[handle].reset();
        }
    });
}

BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL Send(BusBridgeHandle handle, const uint8_t* data,
                                                  uint8_t mode, int32_t length) {
    return Guarded(kBadHandle,
                   [&] { return Write(handle, PlainTransferKind(mode), 0, data, length); });
}

BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL SendSub(BusBridgeHandle handle,
                                                     uint8_t sub_address_width,
                                                     uint16_t sub_address, const uint8_t* data,
                                                     int32_t length, uint8_t mode) {
    return Guarded(kBadHandle, [&] {
        return Write(handle, SubAddressTransferKind(mode, sub_address_width), sub_address, data,
                     length);
    });
}

BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL SendSubInterLeaved(BusBridgeHandle handle,
                                                                uint8_t sub_address_width,
                                                                uint16_t sub_address,
                                                                const uint8_t* data,
                                                                int32_t length) {
    return Guarded(kBadHandle, [&] {
        return Write(handle, InterleavedTransferKind(sub_address_width), sub_address, data, length);
    });
}

BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL Receive(BusBridgeHandle handle, uint8_t* data,
                                                     uint8_t mode, int32_t length) {
    return Guarded(kBadHandle,
                   [&] { return Read(handle, PlainTransferKind(mode), 0, data, length); });
}

BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL ReceiveSub(BusBridgeHandle handle,
                                                        uint8_t sub_address_width,
                                                        uint16_t sub_address, uint8_t* data,
                                                        int32_t length, uint8_t mode) {
    return Guarded(kBadHandle, [&] {
        return Read(handle, SubAddressTransferKind(mode, sub_address_width), sub_address, data,
                    length);
    });
}

BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL ReceiveSubInterLeaved(BusBridgeHandle handle,
                                                                   uint8_t sub_address_width,
                                                                   uint16_t sub_address,
                                                                   uint8_t* data, int32_t length) {
    return Guarded(kBadHandle, [&] {
        return Read(handle, InterleavedTransferKind(sub_address_width), sub_address, data, length);
    });
}

BUSBRIDGE_API void BUSBRIDGE_CALL SetAddress(BusBridgeHandle handle, uint8_t device_address) {
    Guarded([&] {
        if (IIC* device = DeviceOf(handle)) {
            device->SetAddress(device_address);
        }
    });
}

BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL BusScan(BusBridgeHandle handle,
                                                     uint8_t* number_found) {
    return Guarded(kBadHandle, [&] {
        IIC* device = DeviceOf(handle);
        if (device == nullptr) {
            return kBadHandle;
        }
        return number_found != nullptr ? device->BusScan(*number_found) : RefusedResult();
    });
}

BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL GetDeviceAddress(BusBridgeHandle handle, uint8_t index,
                                                              uint8_t* address) {
    return Guarded(kBadHandle, [&] {
        IIC* device = DeviceOf(handle);
        if (device == nullptr) {
            return kBadHandle;
        }
        return address != nullptr ? device->GetFoundAddress(index, *address) : RefusedResult();
    });
}

BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL WriteParPortData(BusBridgeHandle handle,
                                                              int32_t value) {
    return Guarded(kBadHandle, [&] {
        IIC* device = DeviceOf(handle);
        return device != nullptr ? device->WriteParPort(value) : kBadHandle;
    });
}

BUSBRIDGE_API uint8_t BUSBRIDGE_CALL ReadParPortStatus(BusBridgeHandle handle) {
    return Guarded(kBadHandleByte, [&] {
        IIC* device = DeviceOf(handle);
        return device != nullptr ? device->ReadParPort() : kBadHandleByte;
    });
}

BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL GetVersions(BusBridgeHandle handle,
                                                         uint16_t fixed_version[3],
                                                         uint16_t driver_version[3]) {
    return Guarded(kBadHandle, [&] {
        IIC* device = DeviceOf(handle);
        if (device == nullptr) {
            return kBadHandle;
        }
        return fixed_version != nullptr && driver_version != nullptr
                   ? device->GetVersionInfo(fixed_version, driver_version)
                   : RefusedResult();
    });
}

BUSBRIDGE_API BusBridgeStatus BUSBRIDGE_CALL CheckI2CBus(BusBridgeHandle handle,
                                                         uint8_t* bus_state) {
    return Guarded(kBadHandle, [&] {
        IIC* device = DeviceOf(handle);
        return device != nullptr ? device->CheckBus(bus_state) : kBadHandle;
    });
}

}  // extern "C"
