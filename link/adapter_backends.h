// The adapter table: one row per adapter kind with everything the rest of the program asks of a
// kind. Nobody else tests for a kind; a new kind is its own file and one row.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "link_state.h"

namespace t9l53 {

struct AdapterBackEnd {
    DongleKind kind = I2CKESTRONEL;
    std::string_view keyword;      // the settings file's "dongle = KEYWORD"
    std::string_view displayName;  // the title line's and the tool's name for it
    std::string_view described;    // how the tool's messages name it ("the maker's dongle")
    bool nameShowsBus = false;     // the display name goes on with the settings' bus node
    // The speed the title line shows for the settings' speed (bit/s); none when the adapter
    // does not take it from the settings.
    std::optional<std::int32_t> (*shownSpeed)(std::int32_t speed) = nullptr;

    // Null where the kind cannot. connect: false is a failed connection, with what the
    // technician should know in `reason` (may stay empty). access: null fails every access.
    bool (*connect)(LinkState& link, std::string& reason) = nullptr;
    AccessStatus (*access)(LinkState& link, const CameraTransfer& transfer) = nullptr;
    void (*close)(LinkState& link) = nullptr;  // null: nothing stays open
    AccessStatus (*scan)(LinkState& link, BusScanResult& result) = nullptr;
};

// Every row, in keyword search order.
std::span<const AdapterBackEnd> AdapterBackEnds();
// The row of `kind`; for a number that is no kind, a row that can do nothing and has no name.
const AdapterBackEnd& AdapterBackEndOf(std::int32_t kind);
// The kind whose keyword `text` holds, searched in table order.
std::optional<DongleKind> FindDongleKeyword(std::string_view text);

// The title's speed for the adapters that run at the settings' speed, and for those that take
// it from elsewhere (the kernel sets a Linux I2C bus's speed).
std::optional<std::int32_t> SpeedAsSet(std::int32_t speed);
std::optional<std::int32_t> SpeedNotShown(std::int32_t speed);

}  // namespace t9l53
