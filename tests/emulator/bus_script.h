// Runs transactions written as the trace lines they should produce ("W 70 30 1F 80",
// "R 70 31 1F : 80", "R 70 31 0A : NACK") and returns the lines the bus really traced. A read
// asks for as many bytes as the line shows after the colon, one when it ends in NACK.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "hex_bytes.h"
#include "i2c_bus.h"
#include "trace_sink.h"

namespace t9l53::emu::test {

inline std::vector<std::string> RunScript(I2cBus& bus, MemoryTrace& trace,
                                          const std::vector<std::string>& script) {
    trace.Clear();
    for (const std::string& line : script) {
        std::string body = line;
        const std::string nack = " NACK";
        const bool refused = body.ends_with(nack);
        if (refused) {
            body.resize(body.size() - nack.size());
        }
        const char kind = body.at(0);
        const auto colon = body.find(':');
        const std::string head =
            body.substr(2, colon == std::string::npos ? std::string::npos : colon - 2);
        const std::vector<std::uint8_t> headBytes = ParseHexBytes(head).value();
        const std::uint8_t address = headBytes.at(0);
        const std::vector<std::uint8_t> written(headBytes.begin() + 1, headBytes.end());
        if (kind == 'W') {
            (void)bus.Write(address, written);
            continue;
        }
        const auto expectedRead = ParseHexBytes(body.substr(colon + 1));
        std::vector<std::uint8_t> read(refused ? 1 : expectedRead ? expectedRead->size() : 0);
        (void)bus.WriteRead(address, written, read);
    }
    return trace.Lines();
}

}  // namespace t9l53::emu::test
