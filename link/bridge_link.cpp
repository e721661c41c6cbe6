#include "bridge_link.h"

#include "usb_adapter_check.h"

namespace t9l53 {
namespace {

constexpr std::int32_t kInitThirdArgument = 1000;
constexpr std::uint32_t kHandle = 0;  // the bridge hands out 0 while no other handle is open
constexpr std::uint8_t kPlainMode = 0;
constexpr std::int32_t kFastestShownSpeed = 6400;
constexpr std::int32_t kFixedSpeed = 6300;

const BridgeFunctions*& Replacement() {
    static const BridgeFunctions* replacement = nullptr;
    return replacement;
}

const BridgeFunctions& Active() {
    return Replacement() != nullptr ? *Replacement() : BusBridgeFunctions();
}

// The bridge's 16-bit status, sign-extended, marked as a failure.
AccessStatus FromBridgeStatus(std::int16_t status) {
    return status == 0 ? kAccessOk : (static_cast<AccessStatus>(status) | kAccessFailed);
}

// The bridge's own text for its last error.
std::string BridgeErrorText() {
    char text[BUSBRIDGE_TEXT_BUFFER_SIZE] = {};
    ErrorString(0, text);
    return text;
}

}  // namespace

const BridgeFunctions* SetBridgeFunctions(const BridgeFunctions* functions) {
    const BridgeFunctions* previous = &Active();
    Replacement() = functions;
    return previous;
}

bool ConnectBridge(LinkState&, std::string&) {
    return true;
}

AccessStatus BridgeAccess(LinkState& link, const CameraTransfer& transfer) {
    const LinkSettings& settings = link.Settings();
    const BridgeFunctions& bridge = Active();
    if (bridge.IICInit(settings.device, settings.speed, kInitThirdArgument) != 0) {
        AccessCause cause = DiagnoseUsbAdapter(WantedAdapterUsbId());
        link.SetCause(cause.kind, std::move(cause.detail));
        return kAccessFailed;
    }
    bridge.SetAddress(kHandle, settings.device);
    const std::int16_t status =
        transfer.IsRead()
            ? bridge.ReceiveSub(kHandle, transfer.subAddressWidth, transfer.subAddress,
                                transfer.data, transfer.length, kPlainMode)
            : bridge.SendSub(kHandle, transfer.subAddressWidth, transfer.subAddress, transfer.data,
                             transfer.length, kPlainMode);
    bridge.IICClose(kHandle);
    const AccessStatus result = FromBridgeStatus(status);
    if (result != kAccessOk) {
        AccessCause cause = BridgeStatusCause(result);
        link.SetCause(cause.kind, std::move(cause.detail));
    }
    return result;
}

AccessStatus ScanBridgeBus(LinkState& link, BusScanResult& result) {
    const LinkSettings& settings = link.Settings();
    const std::int32_t handle = IICInit(settings.device, settings.speed, kInitThirdArgument);
    if (handle == BUSBRIDGE_INVALID_HANDLE) {
        result.failedStep = "Opening the adapter";
        result.reason = BridgeErrorText();
        return handle;
    }
    const auto bridge = static_cast<BusBridgeHandle>(handle);
    std::uint8_t found = 0;
    const BusBridgeStatus status = BusScan(bridge, &found);
    for (std::uint8_t index = 0; status == 0 && index < found; ++index) {
        std::uint8_t address = 0;
        if (GetDeviceAddress(bridge, index, &address) == 0) {
            result.answered.push_back(address);
        }
    }
    IICClose(bridge);
    if (status != 0) {
        // The scan stops when the adapter fails: said in words, as a failed access is.
        const AccessCause cause = BridgeStatusCause(status);
        link.SetCause(cause.kind, cause.detail);
        result.failedStep = "Scanning the bus";
        return status;
    }
    return kAccessOk;
}

std::optional<std::int32_t> BridgeShownSpeed(std::int32_t speed) {
    return speed > kFastestShownSpeed ? kFixedSpeed : speed;
}

}  // namespace t9l53
