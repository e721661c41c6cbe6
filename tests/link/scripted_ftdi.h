// An FTDI function table that answers from a script and records every call in order.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "ftdi_functions.h"

namespace t9l53::testing {

struct ScriptedStatus {
    FtStatus result = 0;
    std::uint8_t controllerStatus = 0;
};

struct ScriptedRead {
    FtStatus result = 0;
    std::uint16_t delivered = 0;  // bytes reported as read (filled with 0xD0, 0xD1, ...)
};

struct ScriptedDevice {
    std::uint32_t locationId;
    const char* description;
};

class ScriptedFtdi {
  public:
    ScriptedFtdi();
    ~ScriptedFtdi();
    ScriptedFtdi(const ScriptedFtdi&) = delete;
    ScriptedFtdi& operator=(const ScriptedFtdi&) = delete;

    const FtdiFunctions& Table() const;

    // Answers, taken in order; when a queue is empty the last default below applies.
    std::deque<ScriptedStatus> statuses;
    ScriptedStatus statusWhenScriptEnds{0, 0x20};
    std::deque<ScriptedRead> reads;       // FT4222_I2CMaster_ReadEx, not the recovery read
    std::deque<FtStatus> writeResults;    // FT4222_I2CMaster_Write
    std::deque<FtStatus> writeExResults;  // FT4222_I2CMaster_WriteEx
    FtStatus openResult = 0;
    FtStatus initResult = 0;
    std::vector<ScriptedDevice> devices;

    // Every call, e.g. "WriteEx 38 02 [31 00]", "GetStatus", "ReadEx 38 07 16", "Reset".
    std::vector<std::string> calls;
    std::size_t Count(const std::string& prefix) const;
};

}  // namespace t9l53::testing
