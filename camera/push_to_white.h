// Push to White: the camera measures the white and reports the red, green and blue gains it
// found. One sequence for every front end, holding the adapter for its whole length; the
// window shows the steps and sets its gain sliders, `t9l53ctl push-to-white` and the script
// module have the sequence write the gains into the gain rows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "camera.h"
#include "camera_link.h"
#include "parameter_reads.h"

namespace t9l53 {

// The two kinds differ only in these.
struct PushWhiteKind {
    std::uint8_t startMode;  // written to the white-balance mode row
    unsigned settleMs;       // pause after the start write
    bool pollForDone;        // poll the mode until the camera reports kPushWhiteDone
};
inline constexpr PushWhiteKind kPushWhiteAuto = {0x10, 0, true};
inline constexpr PushWhiteKind kPushWhiteManual = {0x90, 10, false};
inline constexpr std::uint8_t kPushWhiteDone = 0x11;
inline constexpr int kPushWhiteAutoPolls = 100;
inline constexpr unsigned kPushWhitePollMs = 100;
inline constexpr unsigned kPushWhiteClearMs = 10;

// Red, green and blue: the camera's result rows and the gain rows a result goes to.
struct WhiteGainRows {
    ParameterId resultLow;
    ParameterId resultHigh;
    ParameterId gainLow;
    ParameterId gainHigh;
};
inline constexpr std::array<WhiteGainRows, 3> kWhiteGainRows = {{
    {PushWhiteRedLow, PushWhiteRedHigh, RedGainLow, RedGainHigh},
    {PushWhiteGreenLow, PushWhiteGreenHigh, GreenGainLow, GreenGainHigh},
    {PushWhiteBlueLow, PushWhiteBlueHigh, BlueGainLow, BlueGainHigh},
}};

using WhiteGains = std::array<unsigned, kWhiteGainRows.size()>;  // 9 bits each

// One register the sequence wrote, and the camera acknowledged.
struct RegisterWrite {
    std::uint8_t registerNumber;
    std::uint8_t value;
};

struct PushWhiteResult {
    bool busy = false;    // another program held the adapter: nothing was done
    long busyHolder = 0;  // that program (0 unknown)
    // The mode the camera was last known to hold: the last mode a poll read, else the start
    // mode once written, else the row's value before the sequence.
    std::uint8_t finalMode = 0;
    AccessStatus modeWriteStatus = kAccessOk;  // the start mode's write
    unsigned polls = 0;                        // reads of the mode while polling
    unsigned failedPolls = 0;                  // of them, those that failed
    AccessStatus pollStatus = kAccessOk;       // the newest failed poll's status
    std::vector<RegisterWrite> written;        // every write the camera took, in order
    std::vector<RegisterWrite> notWritten;     // the start and clear writes that failed
    AccessStatus writeStatus = kAccessOk;      // the first failed one's status
    SequenceReads results;                     // the reads of the six result rows
    WhiteGains gains{};                        // on success: the measured gains
    // With the gains written: the first failed write (kAccessOk and null when none).
    AccessStatus gainWriteStatus = kAccessOk;
    const ParameterEntry* failedGainRow = nullptr;

    bool Succeeded() const { return !busy && results.Succeeded() && gainWriteStatus == kAccessOk; }
};

// Writes the start mode, tells `started` (the window shows it), pauses, polls the mode (at most
// kPushWhiteAutoPolls reads, kPushWhitePollMs apart), clears the six result rows
// (kPushWhiteClearMs after each) and reads them back. A failed write or poll does not stop it
// (the camera may still measure); the result counts them. A failed read-back gives no gains:
// nothing may be derived from a value not read.
// With `writeGains` each gain then goes into its gain rows, high row first (the window leaves
// that to its gain sliders), stopping at the first failed write.
PushWhiteResult RunPushToWhite(Camera& camera, const PushWhiteKind& kind,
                               const std::function<void(std::uint8_t startMode)>& started = {},
                               bool writeGains = false);

// What the camera took, register by register, runs of one value in a row joined: "written:
// 0x10 to 0x1A, 0x00 to 0x60..0x65", or "nothing written".
std::string WrittenText(const std::vector<RegisterWrite>& written);

// After a Push to White that read its results although a step before failed: "Push to White:
// reading register 0x1A failed 0x1005 in 2 of 5 polls; written: ...", and when the camera may
// not have measured (its start not taken, or no poll saw it done) that the gains may not be
// measured ones. "" when every step before the results went through.
std::string PushWhiteTroubleLine(const CameraParameterTable& table, const PushWhiteResult& result);

// A sequence that stopped at its result reads: "Push to White stopped: reading register 0x62
// failed 0x1005; written: ...; no measured gain written", with the steps before it that failed.
std::string PushWhiteStoppedText(const CameraParameterTable& table, const PushWhiteResult& result);

}  // namespace t9l53
