// The five camera accesses. Each is one complete I2C transaction through the adapter that the
// settings select; none shows a message. Call ConnectLink (or LinkState::Connect) once before the
// first access. Each access runs on the link state given, or without one on the default link
// state (link_state.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "seams.h"

namespace t9l53 {

class LinkState;

// 0 success; 0x1000 failure; for the maker's dongle 0x1000 | (sign-extended bridge status).
using AccessStatus = std::int32_t;
inline constexpr AccessStatus kAccessOk = 0;
inline constexpr AccessStatus kAccessFailed = 0x1000;

using SerialNumber = std::array<std::uint8_t, 16>;
using EepromChunk = std::array<std::uint8_t, 16>;

AccessStatus ReadCameraRegister(LinkState& link, std::uint8_t registerNumber, std::uint8_t& value);
AccessStatus WriteCameraRegister(LinkState& link, std::uint8_t registerNumber, std::uint8_t value);
AccessStatus ReadSerialNumber(LinkState& link, SerialNumber& serial);
AccessStatus ReadEepromPage(LinkState& link, std::uint8_t page, std::uint8_t offset,
                            EepromChunk& data);
AccessStatus WriteEepromPage(LinkState& link, std::uint8_t page, std::uint8_t offset,
                             const EepromChunk& data);

AccessStatus ReadCameraRegister(std::uint8_t registerNumber, std::uint8_t& value);
AccessStatus WriteCameraRegister(std::uint8_t registerNumber, std::uint8_t value);
AccessStatus ReadSerialNumber(SerialNumber& serial);
AccessStatus ReadEepromPage(std::uint8_t page, std::uint8_t offset, EepromChunk& data);
AccessStatus WriteEepromPage(std::uint8_t page, std::uint8_t offset, const EepromChunk& data);

// Holds the adapter for a sequence of accesses (a backup, write and read-back; a save; a load;
// a maintenance command with its re-read), so that another program's accesses cannot come
// between them. Another program's hold is waited for, within bounds; Held() tells whether
// the wait ended in time. Nothing is opened: the accesses still open and close the adapter.
class AdapterHold {
  public:
    // Holds the adapter of `link`; without one, that of the default link state.
    AdapterHold();
    explicit AdapterHold(LinkState& link);
    ~AdapterHold();
    AdapterHold(const AdapterHold&) = delete;
    AdapterHold& operator=(const AdapterHold&) = delete;

    bool Held() const { return held_; }
    // The program that held the adapter when the wait gave up (0 when unknown).
    long BusyHolder() const;

  private:
    LinkState& link_;
    bool held_;
};

// Whether the last access or hold failed because another program held the adapter: its
// process id (0 when unknown).
std::optional<long> AdapterBusyHolder();
// "the adapter is in use by another program (PID N)"
std::string AdapterInUseText(long pid);

// How the connection step ended. The message is the one shown for a failure, as shown.
enum class ConnectOutcome { Connected, AdapterNotConnected, SettingsUnreadable };
struct ConnectResult {
    ConnectOutcome outcome = ConnectOutcome::Connected;
    std::string message;
    std::string cause;  // a failed connection's cause in words (CauseText)

    // The connection step's number: -1 when the settings file cannot be opened, otherwise 0
    // (also after a failed connection).
    operator int() const { return outcome == ConnectOutcome::SettingsUnreadable ? -1 : 0; }
};

// Reads the settings file SettingsPathToRead names into the link settings and opens or tests the
// adapter; failures are shown through ShowMessage with `owner`.
ConnectResult ConnectLink(MessageOwner owner);
// The same, reading the settings from `path` (the command-line tool's --settings); messages
// name the path as given.
ConnectResult ConnectLinkWithSettings(MessageOwner owner, const char* path);
// The line a failed connection's message ends with on the default state: what the program does
// now (the window: it opens with the defaults). Empty: none.
void SetConnectionConsequence(std::string text);
// Closes what ConnectLink left open. Called once at program end.
void CloseLink();

}  // namespace t9l53
