#include "i2cbird_link.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "system_library.h"

namespace t9l53 {
namespace {

constexpr std::string_view kBirdInterfaceType = "I2cBird";
constexpr std::size_t kLibraryTextLength = 99;
constexpr std::int32_t kIoAddress = 0x378;
constexpr std::int32_t kTimeout = 100;

// Looked up in this order; four of them are not kept.
constexpr std::array<std::string_view, 14> kLookUpOrder{
    "I2cOpen",
    "I2cClose",
    "I2cRead",
    "I2cWrite",
    "I2cSetBitrate",
    "I2cSetInterfaceType",
    "I2cSetIOAddress",
    "I2cSetTimeout",
    "I2cGetNextInterface",
    "I2cGetInterfaceTypeStr",
    "I2cReadAfterRestart",
    "I2cWriteAfterRestart",
    "I2cGetErrorNumber",
    "I2cGetErrorMessage",
};

// The library stays loaded until the program ends; a state that ends only forgets it.
struct I2cBirdState : KindState {
    void* library = nullptr;
    I2cApiFunctions api{};
    I2cApiHandle handle = 0;
    std::string interfaceValue;
};

I2cBirdState& State(LinkState& link) {
    return link.StateOf<I2cBirdState>(I2CBIRD);
}

using LookedUp = std::array<void*, kLookUpOrder.size()>;

LookedUp LookUpAll(void* library) {
    LookedUp addresses{};
    for (std::size_t i = 0; i < kLookUpOrder.size(); ++i) {
        addresses[i] = LookUpSymbol(library, kLookUpOrder[i].data());
    }
    return addresses;
}

template <typename Function>
void Keep(const LookedUp& addresses, std::string_view name, Function*& slot) {
    for (std::size_t i = 0; i < kLookUpOrder.size(); ++i) {
        if (kLookUpOrder[i] == name) {
            slot = reinterpret_cast<Function*>(addresses[i]);
        }
    }
}

I2cApiFunctions KeepEntryPoints(const LookedUp& addresses) {
    I2cApiFunctions api{};
    Keep(addresses, "I2cOpen", api.I2cOpen);
    Keep(addresses, "I2cClose", api.I2cClose);
    Keep(addresses, "I2cWrite", api.I2cWrite);
    Keep(addresses, "I2cSetBitrate", api.I2cSetBitrate);
    Keep(addresses, "I2cSetInterfaceType", api.I2cSetInterfaceType);
    Keep(addresses, "I2cSetIOAddress", api.I2cSetIOAddress);
    Keep(addresses, "I2cSetTimeout", api.I2cSetTimeout);
    Keep(addresses, "I2cGetNextInterface", api.I2cGetNextInterface);
    Keep(addresses, "I2cGetInterfaceTypeStr", api.I2cGetInterfaceTypeStr);
    Keep(addresses, "I2cReadAfterRestart", api.I2cReadAfterRestart);
    return api;
}

// The library's texts are read on at most 99 characters: nothing says it terminates them.
std::string_view TextOrEmpty(const char* text) {
    return text != nullptr ? std::string_view(text, strnlen(text, kLibraryTextLength))
                           : std::string_view();
}

std::string_view TypeName(const I2cApiFunctions& api, const char* interfaceValue) {
    return TextOrEmpty(api.I2cGetInterfaceTypeStr(interfaceValue));
}

// Walks the library's interfaces until one of type "I2cBird"; false when the list ends (an
// empty type name) first. Without the two listing calls nothing can be found.
bool FindBirdInterface(const I2cApiFunctions& api, std::string& found) {
    if (api.I2cGetNextInterface == nullptr || api.I2cGetInterfaceTypeStr == nullptr) {
        return false;
    }
    std::string interfaceValue(TextOrEmpty(api.I2cGetNextInterface("")));
    std::string_view type = TypeName(api, interfaceValue.c_str());
    while (type != kBirdInterfaceType && !type.empty()) {
        interfaceValue = TextOrEmpty(api.I2cGetNextInterface(interfaceValue.c_str()));
        type = TypeName(api, interfaceValue.c_str());
    }
    if (type.empty()) {
        return false;
    }
    found = std::move(interfaceValue);
    return true;
}

void Configure(const I2cApiFunctions& api, I2cApiHandle handle, const std::string& interfaceValue,
               std::int32_t speed) {
    if (api.I2cSetInterfaceType != nullptr) {
        api.I2cSetInterfaceType(handle, interfaceValue.c_str());
    }
    if (api.I2cSetIOAddress != nullptr) {
        api.I2cSetIOAddress(handle, kIoAddress);
    }
    if (api.I2cSetBitrate != nullptr) {
        api.I2cSetBitrate(handle, speed);
    }
    if (api.I2cSetTimeout != nullptr) {
        api.I2cSetTimeout(handle, kTimeout);
    }
}

// Returns the handle, 0 for failure.
I2cApiHandle OpenI2cBird(I2cBirdState& state, std::uint8_t device, std::int32_t speed,
                         AccessCause& cause) {
    void* library = LoadSystemLibrary(kI2cApiLibraryName);
    if (library == nullptr) {
        cause = {CauseKind::LibraryMissing,
                 std::string(kI2cApiLibraryName) + " not found in the system's library path"};
        return state.handle;
    }
    const I2cApiFunctions api = KeepEntryPoints(LookUpAll(library));
    if (api.I2cOpen == nullptr) {
        UnloadSystemLibrary(library);
        cause = {CauseKind::LibraryMissing, std::string(kI2cApiLibraryName) +
                                                " has no I2cOpen: it is not an i2capi32 library"};
        return 0;
    }
    state.library = library;  // stays loaded until the program ends
    state.api = api;
    state.handle = api.I2cOpen(SevenBitAddress(device));
    if (!FindBirdInterface(api, state.interfaceValue)) {
        state.handle = 0;
        cause = {CauseKind::AdapterMissing,
                 std::string(kI2cApiLibraryName) + " lists no \"I2cBird\" interface"};
        return 0;
    }
    Configure(api, state.handle, state.interfaceValue, speed);
    return state.handle;
}

}  // namespace

bool ConnectI2cBird(LinkState& link, std::string&) {
    const LinkSettings& settings = link.Settings();
    AccessCause cause;
    if (OpenI2cBird(State(link), settings.device, settings.speed, cause) != 0) {
        return true;
    }
    link.SetCause(cause.Known() ? cause.kind : CauseKind::AdapterMissing, std::move(cause.detail));
    return false;
}

AccessStatus I2cBirdAccess(LinkState& link, const CameraTransfer& transfer) {
    const I2cBirdState& state = State(link);
    // No adapter open (a failed connection, or after CloseLink): the library has no handle to
    // be called with.
    if (state.handle == 0) {
        link.SetNotOpenCause(CauseKind::AdapterMissing,
                             "no i2capi32 adapter is open (see the connection message)");
        return kAccessFailed;
    }
    const auto subAddress = transfer.SubAddressBytes();
    int result = 0;
    if (transfer.IsRead()) {
        if (state.api.I2cReadAfterRestart != nullptr) {
            result =
                state.api.I2cReadAfterRestart(state.handle, transfer.subAddressWidth,
                                              subAddress.data(), transfer.length, transfer.data);
        }
    } else if (state.api.I2cWrite != nullptr) {
        std::array<std::uint8_t, kMaxWriteBytes> bytes{};
        const std::size_t count = JoinSubAddressAndData(transfer, bytes);
        result = state.api.I2cWrite(state.handle, static_cast<int>(count), bytes.data());
    }
    if (result == 0) {
        link.SetCause(CauseKind::BusError,
                      "the i2capi32 adapter reported a failed transfer: the "
                      "camera did not acknowledge or the bus is held");
    }
    return result != 0 ? kAccessOk : kAccessFailed;
}

void CloseI2cBird(LinkState& link) {
    I2cBirdState& state = State(link);
    if (state.handle != 0 && state.api.I2cClose != nullptr) {
        state.api.I2cClose(state.handle);
    }
    state.handle = 0;  // closed: neither a second close nor an access may use it again
}

}  // namespace t9l53
