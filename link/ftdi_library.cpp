// Binds the FTDI calls: the D2XX ones from FTDI's D2XX library, the FT4222 ones from LibFT4222.
// On Linux both are the same library.
#include "ftdi_functions.h"
#include "system_library.h"

#include <optional>

namespace t9l53 {
namespace {

std::optional<FtdiFunctions> BindFtdiLibrary() {
    void* d2xx = LoadSystemLibrary(kD2xxLibraryName);
    void* ft4222 = LoadSystemLibrary(kFt4222LibraryName);
    FtdiFunctions table{};
    const bool complete =
        d2xx != nullptr && ft4222 != nullptr &&
        BindSymbol(d2xx, "FT_CreateDeviceInfoList", table.FT_CreateDeviceInfoList) &&
        BindSymbol(d2xx, "FT_GetDeviceInfoDetail", table.FT_GetDeviceInfoDetail) &&
        BindSymbol(d2xx, "FT_OpenEx", table.FT_OpenEx) &&
        BindSymbol(d2xx, "FT_Close", table.FT_Close) &&
        BindSymbol(ft4222, "FT4222_I2CMaster_Init", table.FT4222_I2CMaster_Init) &&
        BindSymbol(ft4222, "FT4222_UnInitialize", table.FT4222_UnInitialize) &&
        BindSymbol(ft4222, "FT4222_I2CMaster_WriteEx", table.FT4222_I2CMaster_WriteEx) &&
        BindSymbol(ft4222, "FT4222_I2CMaster_Write", table.FT4222_I2CMaster_Write) &&
        BindSymbol(ft4222, "FT4222_I2CMaster_ReadEx", table.FT4222_I2CMaster_ReadEx) &&
        BindSymbol(ft4222, "FT4222_I2CMaster_GetStatus", table.FT4222_I2CMaster_GetStatus) &&
        BindSymbol(ft4222, "FT4222_I2CMaster_Reset", table.FT4222_I2CMaster_Reset);
    if (!complete) {
        UnloadSystemLibrary(ft4222);
        UnloadSystemLibrary(d2xx);
        return std::nullopt;
    }
    return table;  // the libraries stay loaded until the program ends
}

const FtdiFunctions*& Replacement() {
    static const FtdiFunctions* replacement = nullptr;
    return replacement;
}

}  // namespace

const FtdiFunctions* FtdiLibrary() {
    static const std::optional<FtdiFunctions> table = BindFtdiLibrary();
    return table ? &*table : nullptr;
}

const FtdiFunctions* SetFtdiFunctions(const FtdiFunctions* functions) {
    const FtdiFunctions* previous = ActiveFtdiFunctions();
    Replacement() = functions;
    return previous;
}

const FtdiFunctions* ActiveFtdiFunctions() {
    return Replacement() != nullptr ? Replacement() : FtdiLibrary();
}

}  // namespace t9l53
