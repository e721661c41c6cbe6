#include "bridge_link.h"

namespace t9l53 {
namespace {

constexpr std::int32_t kInitThirdArgument = 1000;
constexpr std::uint32_t kHandle = 0;  // the bridge hands out 0 while no other handle is open
constexpr std::uint8_t kPlainMode = 0;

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

}  // namespace

const BridgeFunctions* SetBridgeFunctions(const BridgeFunctions* functions) {
    const BridgeFunctions* previous = &Active();
    Replacement() = functions;
    return previous;
}

AccessStatus BridgeAccess(const LinkSettings& settings, const CameraTransfer& transfer) {
    const BridgeFunctions& bridge = Active();
    if (bridge.IICInit(settings.device, settings.speed, kInitThirdArgument) != 0) {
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
    return FromBridgeStatus(status);
}

}  // namespace t9l53
