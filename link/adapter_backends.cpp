#include "adapter_backends.h"

#include <array>
#include <iterator>

#include "bridge_link.h"
#include "ft4222_link.h"
#include "i2cbird_link.h"
#include "i2cdev_link.h"

namespace t9l53 {
namespace {

// Rows in keyword search order: a keyword must come before any keyword it is part of
// ("I2CKESTRONEL_NG" before "I2CKESTRONEL"), or the longer one would never be found.
constexpr AdapterBackEnd kAdapterBackEnds[] = {
    {I2CKESTRONEL_NG, "I2CKESTRONEL_NG", "Kestronel Next generation I2C Dongle",
     "the maker's next-generation dongle", false, SpeedAsSet,
     // recognised, but no transport reaches the camera through it
     nullptr, nullptr, nullptr, nullptr},
    {I2CKESTRONEL, "I2CKESTRONEL", "Kestronel I2C Dongle", "the maker's dongle", false,
     BridgeShownSpeed, ConnectBridge, BridgeAccess, nullptr, ScanBridgeBus},
    {I2CBIRD, "I2CBIRD", "I2CBird Dongle", "an i2capi32 adapter", false, SpeedAsSet, ConnectI2cBird,
     I2cBirdAccess, CloseI2cBird, nullptr},
    {I2CFT4222, "I2CFT4222", "I2C FT4442 Dongle", "an FT4222 adapter", false, SpeedAsSet,
     ConnectFt4222, Ft4222Access, CloseFt4222, nullptr},
    {I2CDEV, "I2CDEV", "Linux I2C bus", "a Linux I2C bus", true, SpeedNotShown, ConnectI2cDev,
     I2cDevAccess, CloseI2cDev, ScanI2cDev},
};

static_assert(std::size(kAdapterBackEnds) == kDongleKindCount,
              "one row in kAdapterBackEnds for every DongleKind");

constexpr bool EveryKindHasOneRow() {
    std::array<int, kDongleKindCount> rows{};
    for (const AdapterBackEnd& row : kAdapterBackEnds) {
        if (row.kind < 0 || static_cast<std::size_t>(row.kind) >= kDongleKindCount) {
            return false;
        }
        ++rows[static_cast<std::size_t>(row.kind)];
    }
    for (int count : rows) {
        if (count != 1) {
            return false;
        }
    }
    return true;
}
static_assert(EveryKindHasOneRow(), "each DongleKind has exactly one row");

constexpr bool KeywordsFindable() {
    for (std::size_t earlier = 0; earlier < std::size(kAdapterBackEnds); ++earlier) {
        for (std::size_t later = earlier + 1; later < std::size(kAdapterBackEnds); ++later) {
            if (kAdapterBackEnds[later].keyword.find(kAdapterBackEnds[earlier].keyword) !=
                std::string_view::npos) {
                return false;
            }
        }
    }
    return true;
}
static_assert(KeywordsFindable(), "a keyword that holds another must come first");

// Rows by kind.
constexpr std::array<const AdapterBackEnd*, kDongleKindCount> kRowOfKind = [] {
    std::array<const AdapterBackEnd*, kDongleKindCount> rows{};
    for (const AdapterBackEnd& row : kAdapterBackEnds) {
        rows[static_cast<std::size_t>(row.kind)] = &row;
    }
    return rows;
}();

// For a number that is no kind: no name, and nothing it can do.
constexpr AdapterBackEnd kNoBackEnd{
    I2CKESTRONEL, "", "", "", false, SpeedAsSet, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

std::optional<std::int32_t> SpeedAsSet(std::int32_t speed) {
    return speed;
}

std::optional<std::int32_t> SpeedNotShown(std::int32_t) {
    return std::nullopt;
}

std::span<const AdapterBackEnd> AdapterBackEnds() {
    return kAdapterBackEnds;
}

const AdapterBackEnd& AdapterBackEndOf(std::int32_t kind) {
    if (kind < 0 || static_cast<std::size_t>(kind) >= kRowOfKind.size()) {
        return kNoBackEnd;
    }
    return *kRowOfKind[static_cast<std::size_t>(kind)];
}

std::optional<DongleKind> FindDongleKeyword(std::string_view text) {
    for (const AdapterBackEnd& row : kAdapterBackEnds) {
        if (text.find(row.keyword) != std::string_view::npos) {
            return row.kind;
        }
    }
    return std::nullopt;
}

}  // namespace t9l53
