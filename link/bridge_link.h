// The maker's dongle through the bridge library: opened, addressed, used once and closed for
// every access.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "busbridge.h"

#include "camera_transfer.h"
#include "link_state.h"

namespace t9l53 {

// The five bridge calls the link makes (their C signatures in busbridge.h).
struct BridgeFunctions {
    std::int32_t(BUSBRIDGE_CALL* IICInit)(std::uint8_t deviceAddress, std::int32_t bitRate,
                                          std::int32_t thirdArgument);
    void(BUSBRIDGE_CALL* SetAddress)(std::uint32_t handle, std::uint8_t deviceAddress);
    std::int16_t(BUSBRIDGE_CALL* SendSub)(std::uint32_t handle, std::uint8_t subAddressWidth,
                                          std::uint16_t subAddress, const std::uint8_t* data,
                                          std::int32_t length, std::uint8_t mode);
    std::int16_t(BUSBRIDGE_CALL* ReceiveSub)(std::uint32_t handle, std::uint8_t subAddressWidth,
                                             std::uint16_t subAddress, std::uint8_t* data,
                                             std::int32_t length, std::uint8_t mode);
    void(BUSBRIDGE_CALL* IICClose)(std::uint32_t handle);
};

// The bridge library's own functions.
const BridgeFunctions& BusBridgeFunctions();
// Replaces the table the link uses (tests); null returns to the bridge library's. Returns the
// table that was in use.
const BridgeFunctions* SetBridgeFunctions(const BridgeFunctions* functions);

// Nothing to open: every access opens the dongle itself.
bool ConnectBridge(LinkState& link, std::string& reason);
AccessStatus BridgeAccess(LinkState& link, const CameraTransfer& transfer);
// The bridge's own probe of every address, on an adapter of its own opening.
AccessStatus ScanBridgeBus(LinkState& link, BusScanResult& result);
// The dongle runs at a fixed low rate whatever the settings say.
std::optional<std::int32_t> BridgeShownSpeed(std::int32_t speed);

}  // namespace t9l53
