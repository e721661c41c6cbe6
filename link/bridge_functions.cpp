// The bridge library's functions, bound at link time.
#include <busbridge.h>

#include "bridge_link.h"

namespace t9l53 {

const BridgeFunctions& BusBridgeFunctions() {
    static constexpr BridgeFunctions kBusBridge{&::IICInit, &::SetAddress, &::SendSub,
                                                &::ReceiveSub, &::IICClose};
    return kBusBridge;
}

}  // namespace t9l53
