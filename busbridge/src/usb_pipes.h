// The seam between the adapter's command protocol and the USB stack: four bulk pipes of one
// opened adapter. libusb on Linux and macOS, WinUSB on Windows; tests install a factory of
// their own to record and answer the transfers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace busbridge {

// The adapter's interface: command packets and write data out, read data and status in.
enum Pipe : std::uint8_t {
    kCommandPipe = 0x02,
    kWriteDataPipe = 0x04,
    kReadDataPipe = 0x86,
    kStatusPipe = 0x88,
};

// Every transfer gives up after this long; a stuck adapter then fails its step.
inline constexpr unsigned kTransferTimeoutMs = 2000;

// Whole milliseconds from 1 to 60000 here replace kTransferTimeoutMs: a slow hub may need
// longer, and tests of a stuck adapter run in other processes shorten it rather than wait.
inline constexpr const char* kTimeoutVariable = "BUSBRIDGE_TIMEOUT_MS";
// The variable's time-out; kTransferTimeoutMs when it is unset or not such a number.
unsigned TimeoutFromEnvironment(const char* text);

// The time-out the pipes apply to each transfer: the one set last, else the environment's; tests
// of a stuck adapter shorten it rather than wait.
unsigned TransferTimeoutMs();
void SetTransferTimeoutMs(unsigned milliseconds);

struct VersionTriple {
    std::uint16_t major = 0xFFFF;
    std::uint16_t minor = 0xFFFF;
    std::uint16_t patch = 0xFFFF;
};

// One opened and claimed adapter; destroying it releases the interface and closes the device.
class UsbPipes {
  public:
    virtual ~UsbPipes() = default;

    // One synchronous bulk transfer on an OUT pipe (a zero length sends a zero-length packet).
    // Returns false when the transfer failed or timed out; `transferred` then tells how much
    // moved before that.
    virtual bool Write(std::uint8_t pipe, const std::uint8_t* data, std::uint32_t length,
                       std::uint32_t& transferred) = 0;
    // The same on an IN pipe, into `data` of `length` bytes.
    virtual bool Read(std::uint8_t pipe, std::uint8_t* data, std::uint32_t length,
                      std::uint32_t& transferred) = 0;
    // A read that gives up after `timeoutMs` instead of the usual time-out: collects what an
    // adapter still delivers for a transaction the host has already given up on.
    virtual bool ReadWithin(std::uint8_t pipe, std::uint8_t* data, std::uint32_t length,
                            std::uint32_t& transferred, unsigned timeoutMs) = 0;

    // Whether a transfer found the device gone (unplugged); then every later one fails at once.
    virtual bool Unplugged() const { return false; }

    // The USB driver's version; each part 0xFFFF where unknown.
    virtual VersionTriple DriverVersion() const { return {}; }
};

// Opens the first present adapter; null when none could be opened (the reason has been printed
// on standard error, a diagnostic never among the calling program's results). A caller that
// retries (the window's start-up probe, the accesses of an adapter opened for each one) reads a
// reason once: one equal to the previous attempt's is not printed again.
using UsbPipesFactory = std::function<std::unique_ptr<UsbPipes>()>;

std::unique_ptr<UsbPipes> OpenUsbPipes();

// Installs a replacement factory and returns the one it replaced; an empty function restores
// the platform's own.
UsbPipesFactory SetUsbPipesFactory(UsbPipesFactory factory);

namespace platform {
// The platform's adapter discovery and open (one implementation file per USB stack). Null when
// none opened, with `failure` set to the line that says why (left empty when the reason has
// been shown otherwise).
std::unique_ptr<UsbPipes> OpenFirstAdapter(std::string& failure);
// 0 when the library can work on this operating system, else 16 or 17.
std::int16_t CheckOperatingSystem();
}  // namespace platform

}  // namespace busbridge
