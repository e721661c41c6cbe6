// Push to White: the camera measures the white and reports the red, green and blue gains it
// found. One sequence for every front end, holding the adapter for its whole length; the
// window shows the steps and sets its gain sliders, `t9l53ctl push-to-white` and the script
// module have the sequence write the gains into the gain rows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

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

struct PushWhiteResult {
    bool busy = false;           // another program held the adapter: nothing was done
    long busyHolder = 0;         // that program (0 unknown)
    std::uint8_t finalMode = 0;  // the last mode read while polling (the start mode without)
    SequenceReads results;       // the reads of the six result rows
    WhiteGains gains{};          // on success: the measured gains
    // With the gains written: the first failed write (kAccessOk and null when none).
    AccessStatus gainWriteStatus = kAccessOk;
    const ParameterEntry* failedGainRow = nullptr;

    bool Succeeded() const { return !busy && results.Succeeded() && gainWriteStatus == kAccessOk; }
};

// Writes the start mode (status ignored), tells `started` (the window shows it), pauses, polls
// the mode (at most kPushWhiteAutoPolls reads, kPushWhitePollMs apart; a failed read is 0xFF),
// clears the six result rows (status ignored, kPushWhiteClearMs after each) and reads them
// back. A failed read-back gives no gains: nothing may be derived from a value not read.
// With `writeGains` each gain then goes into its gain rows, high row first (the window leaves
// that to its gain sliders), stopping at the first failed write.
PushWhiteResult RunPushToWhite(Camera& camera, const PushWhiteKind& kind,
                               const std::function<void(std::uint8_t startMode)>& started = {},
                               bool writeGains = false);

}  // namespace t9l53
