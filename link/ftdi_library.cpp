// Binds the FTDI calls from libft4222.so, which carries the D2XX calls as well.
#include "ftdi_functions.h"
#include "system_library.h"

#include <optional>

namespace t9l53 {
namespace {

constexpr const char* kFtdiLibraryName = "libft4222.so";

std::optional<FtdiFunctions> BindFtdiLibrary() {
    void* library = LoadSystemLibrary(kFtdiLibraryName);
    if (library == nullptr) {
        return std::nullopt;
    }
    FtdiFunctions table{};
    const bool complete =
        BindSymbol(library, "FT_CreateDeviceInfoList", table.FT_CreateDeviceInfoList) &&
        BindSymbol(library, "FT_GetDeviceInfoDetail", table.FT_GetDeviceInfoDetail) &&
        BindSymbol(library, "FT_OpenEx", table.FT_OpenEx) &&
        BindSymbol(library, "FT_Close", table.FT_Close) &&
        BindSymbol(library, "FT4222_I2CMaster_Init", table.FT4222_I2CMaster_Init) &&
        BindSymbol(library, "FT4222_UnInitialize", table.FT4222_UnInitialize) &&
        BindSymbol(library, "FT4222_I2CMaster_WriteEx", table.FT4222_I2CMaster_WriteEx) &&
        BindSymbol(library, "FT4222_I2CMaster_Write", table.FT4222_I2CMaster_Write) &&
        BindSymbol(library, "FT4222_I2CMaster_ReadEx", table.FT4222_I2CMaster_ReadEx) &&
        BindSymbol(library, "FT4222_I2CMaster_GetStatus", table.FT4222_I2CMaster_GetStatus) &&
        BindSymbol(library, "FT4222_I2CMaster_Reset", table.FT4222_I2CMaster_Reset);
    if (!complete) {
        UnloadSystemLibrary(library);
        return std::nullopt;
    }
    return table;  // the library stays loaded until the program ends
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
