// The bridge's device object behind one handle: its address, the result of the last bus scan,
// and the operations the exports call.
#pragma once

#include <cstdint>
#include <memory>

namespace busbridge {

inline constexpr std::int32_t kUsbTransport = 1;

class IIC {
  public:
    explicit IIC(std::uint8_t address) : deviceAddress(address) {}
    virtual ~IIC() = default;
    IIC(const IIC&) = delete;
    IIC& operator=(const IIC&) = delete;

    virtual std::int16_t WriteParPort(std::int32_t value) = 0;
    virtual std::uint8_t ReadParPort() = 0;
    virtual std::int16_t SendData(std::uint8_t kind, std::uint16_t subAddress,
                                  const std::uint8_t* data, std::int32_t length) = 0;
    virtual std::int16_t ReceiveData(std::uint8_t kind, std::uint16_t subAddress,
                                     std::uint8_t* data, std::int32_t length) = 0;
    virtual std::int16_t GetVersionInfo(std::uint16_t fixedVersion[3],
                                        std::uint16_t driverVersion[3]) = 0;
    virtual std::int16_t CheckBus(std::uint8_t* busState) = 0;

    void SetAddress(std::uint8_t address) { deviceAddress = address; }
    // Probes every write address with a zero-length write; returns 0.
    std::int16_t BusScan(std::uint8_t& numberFound);
    // 15 when `index` is beyond the last scan's list; does not touch the error code.
    std::int16_t GetFoundAddress(std::uint8_t index, std::uint8_t& address) const;

    bool isOpen = false;
    std::int32_t transportKind = 0;
    std::uint8_t deviceAddress;
    std::uint8_t foundCount = 0;
    std::unique_ptr<std::uint8_t[]> foundList;
};

}  // namespace busbridge
