#include "scripted_ftdi.h"

#include <cstdio>
#include <cstring>

namespace t9l53::testing {
namespace {

ScriptedFtdi* current = nullptr;

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

std::string Bytes(const std::uint8_t* data, std::uint16_t length) {
    std::string text = "[";
    for (std::uint16_t i = 0; i < length; ++i) {
        text += (i ? " " : "") + Hex(data[i]);
    }
    return text + "]";
}

template <typename T>
T Next(std::deque<T>& queue, T fallback) {
    if (queue.empty()) {
        return fallback;
    }
    T value = queue.front();
    queue.pop_front();
    return value;
}

void Record(std::string call) {
    current->calls.push_back(std::move(call));
}

FtStatus CreateDeviceInfoList(std::uint32_t* count) {
    Record("CreateDeviceInfoList");
    *count = static_cast<std::uint32_t>(current->devices.size());
    return 0;
}

FtStatus GetDeviceInfoDetail(std::uint32_t index, std::uint32_t* flags, std::uint32_t* type,
                             std::uint32_t* id, std::uint32_t* locationId, void* serialNumber,
                             void* description, FtHandle* handle) {
    Record("GetDeviceInfoDetail " + std::to_string(index));
    if (index >= current->devices.size()) {
        return 1;
    }
    const ScriptedDevice& device = current->devices[index];
    *flags = 2;
    *type = 10;
    *id = 0x04036011;
    *locationId = device.locationId;
    std::strncpy(static_cast<char*>(serialNumber), "SCRIPTED", 16);
    std::strncpy(static_cast<char*>(description), device.description, 64);
    *handle = nullptr;
    return 0;
}

FtStatus OpenEx(void* argument, std::uint32_t openBy, FtHandle* handle) {
    Record("OpenEx " + Hex(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(argument))) +
           " " + std::to_string(openBy));
    if (current->openResult == 0) {
        *handle = current;
    }
    return current->openResult;
}

FtStatus Close(FtHandle) {
    Record("Close");
    return 0;
}

FtStatus Init(FtHandle, std::uint32_t kbps) {
    Record("Init " + std::to_string(kbps));
    return current->initResult;
}

FtStatus UnInitialize(FtHandle) {
    Record("UnInitialize");
    return 0;
}

FtStatus WriteEx(FtHandle, std::uint16_t address, std::uint8_t flag, std::uint8_t* data,
                 std::uint16_t length, std::uint16_t* transferred) {
    Record("WriteEx " + Hex(address) + " " + Hex(flag) + " " + Bytes(data, length));
    *transferred = length;
    return Next(current->writeExResults, FtStatus{0});
}

FtStatus Write(FtHandle, std::uint16_t address, std::uint8_t* data, std::uint16_t length,
               std::uint16_t* transferred) {
    Record("Write " + Hex(address) + " " + Bytes(data, length));
    *transferred = length;
    return Next(current->writeResults, FtStatus{0});
}

FtStatus ReadEx(FtHandle, std::uint16_t address, std::uint8_t flag, std::uint8_t* buffer,
                std::uint16_t length, std::uint16_t* transferred) {
    // The bus recovery's read follows a reset and is not part of the script.
    const bool recovery = !current->calls.empty() && current->calls.back() == "Reset";
    Record("ReadEx " + Hex(address) + " " + Hex(flag) + " " + std::to_string(length));
    const ScriptedRead read =
        recovery ? ScriptedRead{0, length} : Next(current->reads, ScriptedRead{0, length});
    for (std::uint16_t i = 0; i < read.delivered && i < length; ++i) {
        buffer[i] = static_cast<std::uint8_t>(0xD0 + i);
    }
    *transferred = read.delivered;
    return read.result;
}

FtStatus GetStatus(FtHandle, std::uint8_t* controllerStatus) {
    Record("GetStatus");
    const ScriptedStatus status = Next(current->statuses, current->statusWhenScriptEnds);
    *controllerStatus = status.controllerStatus;
    return status.result;
}

FtStatus Reset(FtHandle) {
    Record("Reset");
    return 0;
}

constexpr FtdiFunctions kTable{&CreateDeviceInfoList,
                               &GetDeviceInfoDetail,
                               &OpenEx,
                               &Close,
                               &Init,
                               &UnInitialize,
                               &WriteEx,
                               &Write,
                               &ReadEx,
                               &GetStatus,
                               &Reset};

}  // namespace

ScriptedFtdi::ScriptedFtdi() {
    current = this;
}
ScriptedFtdi::~ScriptedFtdi() {
    current = nullptr;
}

const FtdiFunctions& ScriptedFtdi::Table() const {
    return kTable;
}

std::size_t ScriptedFtdi::Count(const std::string& prefix) const {
    std::size_t count = 0;
    for (const auto& call : calls) {
        count += call.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
}

}  // namespace t9l53::testing
