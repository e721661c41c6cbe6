// The calls the link makes into FTDI's D2XX and LibFT4222, bound at run time from FTDI's
// library. Declared here from how the link uses them; status 0 is success for every call.
#pragma once

#include <cstdint>

#include "platform_names.h"

namespace t9l53 {

using FtStatus = std::uint32_t;
using FtHandle = void*;

// One D2XX device record as FT_GetDeviceInfoDetail describes a device (100 bytes with a
// 32-bit pointer).
struct FtDeviceRecord {
    std::uint32_t flags;
    std::uint32_t type;
    std::uint32_t id;
    std::uint32_t locationId;
    char serialNumber[16];
    char description[64];
    FtHandle handle;
};
static_assert(sizeof(FtDeviceRecord) == 96 + (sizeof(void*) == 4 ? 4 : 8));

inline constexpr std::uint32_t kFtOpenByLocation = 4;

// D2XX statuses (LibFT4222 hands them on) that say the device itself is gone rather than that
// one transfer failed: what a pulled cable gives on a handle opened before, and what opening a
// device no longer attached gives.
inline constexpr FtStatus kFtDeviceNotFound = 2;
inline constexpr FtStatus kFtDeviceNotOpened = 3;
inline constexpr FtStatus kFtIoError = 4;

constexpr bool IsFtDeviceGone(FtStatus status) {
    return status == kFtDeviceNotFound || status == kFtDeviceNotOpened || status == kFtIoError;
}

inline constexpr std::uint8_t kFt4222StartNoStop = 0x02;           // write phase of a read
inline constexpr std::uint8_t kFt4222RepeatedStartAndStop = 0x07;  // read phase, recovery read

// D2XX takes the system's calling convention (T9L53_D2XX_CALL); LibFT4222 the C one.
struct FtdiFunctions {
    FtStatus(T9L53_D2XX_CALL* FT_CreateDeviceInfoList)(std::uint32_t* count);
    FtStatus(T9L53_D2XX_CALL* FT_GetDeviceInfoDetail)(std::uint32_t index, std::uint32_t* flags,
                                                      std::uint32_t* type, std::uint32_t* id,
                                                      std::uint32_t* locationId, void* serialNumber,
                                                      void* description, FtHandle* handle);
    // The first argument carries the location identifier when opening by location.
    FtStatus(T9L53_D2XX_CALL* FT_OpenEx)(void* argument, std::uint32_t openBy, FtHandle* handle);
    FtStatus(T9L53_D2XX_CALL* FT_Close)(FtHandle handle);

    FtStatus (*FT4222_I2CMaster_Init)(FtHandle handle, std::uint32_t kbps);
    FtStatus (*FT4222_UnInitialize)(FtHandle handle);
    FtStatus (*FT4222_I2CMaster_WriteEx)(FtHandle handle, std::uint16_t address, std::uint8_t flag,
                                         std::uint8_t* data, std::uint16_t length,
                                         std::uint16_t* transferred);
    FtStatus (*FT4222_I2CMaster_Write)(FtHandle handle, std::uint16_t address, std::uint8_t* data,
                                       std::uint16_t length, std::uint16_t* transferred);
    FtStatus (*FT4222_I2CMaster_ReadEx)(FtHandle handle, std::uint16_t address, std::uint8_t flag,
                                        std::uint8_t* buffer, std::uint16_t length,
                                        std::uint16_t* transferred);
    FtStatus (*FT4222_I2CMaster_GetStatus)(FtHandle handle, std::uint8_t* controllerStatus);
    FtStatus (*FT4222_I2CMaster_Reset)(FtHandle handle);
};

// The table bound from libft4222.so on first use; null when the library or any of its calls
// is missing (then no FT4222 device is listed).
const FtdiFunctions* FtdiLibrary();

// Replaces the table the link uses (tests); null returns to the library's. Returns the table
// that was in use.
const FtdiFunctions* SetFtdiFunctions(const FtdiFunctions* functions);
const FtdiFunctions* ActiveFtdiFunctions();

}  // namespace t9l53
