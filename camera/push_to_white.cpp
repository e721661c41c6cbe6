#include "push_to_white.h"

#include <utility>

#include "seams.h"

namespace t9l53 {

namespace {

constexpr unsigned kNineBitMask = 0x1FF;

void WriteGains(Camera& camera, PushWhiteResult& result) {
    for (std::size_t colour = 0; colour < kWhiteGainRows.size(); ++colour) {
        const WhiteGainRows& rows = kWhiteGainRows[colour];
        // High row first, as the window's gain sliders write a new position.
        const std::pair<ParameterId, std::uint8_t> writes[] = {
            {rows.gainHigh, static_cast<std::uint8_t>(result.gains[colour] >> 8)},
            {rows.gainLow, static_cast<std::uint8_t>(result.gains[colour] & 0xFF)},
        };
        for (const auto& [id, value] : writes) {
            if (const AccessStatus status = WriteParameterRow(camera, id, value);
                status != kAccessOk) {
                result.gainWriteStatus = status;
                result.failedGainRow = camera.Table().FindById(id);
                return;
            }
        }
    }
}

}  // namespace

PushWhiteResult RunPushToWhite(Camera& camera, const PushWhiteKind& kind,
                               const std::function<void(std::uint8_t startMode)>& started,
                               bool writeGains) {
    PushWhiteResult result;
    // The mode, the polls and the result rows are one exchange with the camera: another
    // program's write between them would spoil the measurement.
    const AdapterHold hold(camera.Link());
    if (!hold.Held()) {
        result.busy = true;
        result.busyHolder = hold.BusyHolder();
        return result;
    }
    WriteParameterRow(camera, WbMode, kind.startMode);  // the sequence goes on regardless
    if (kind.settleMs > 0) {
        SleepMs(kind.settleMs);
    }
    if (started) {
        started(kind.startMode);
    }
    result.finalMode = kind.startMode;
    if (kind.pollForDone) {
        // The camera reports kPushWhiteDone when it has measured; after the last poll (about
        // 10 s) the sequence goes on regardless.
        for (int poll = 0; poll < kPushWhiteAutoPolls; ++poll) {
            result.finalMode = ReadParameterRow(camera, WbMode).value;
            SleepMs(kPushWhitePollMs);
            if (result.finalMode == kPushWhiteDone) {
                break;
            }
        }
    }
    for (const WhiteGainRows& colour : kWhiteGainRows) {
        for (const ParameterId row : {colour.resultLow, colour.resultHigh}) {
            WriteParameterRow(camera, row, 0x00);
            SleepMs(kPushWhiteClearMs);
        }
    }
    std::array<ParameterId, 2 * kWhiteGainRows.size()> resultRows{};
    for (std::size_t colour = 0; colour < kWhiteGainRows.size(); ++colour) {
        resultRows[2 * colour] = kWhiteGainRows[colour].resultLow;
        resultRows[2 * colour + 1] = kWhiteGainRows[colour].resultHigh;
    }
    result.results = ReadRowsForSequence(camera, resultRows, "Push to White");
    if (!result.results.Succeeded()) {
        return result;
    }
    for (std::size_t colour = 0; colour < kWhiteGainRows.size(); ++colour) {
        const unsigned low = result.results.values[2 * colour];
        const unsigned high = result.results.values[2 * colour + 1];
        result.gains[colour] = ((high * 256U) | low) & kNineBitMask;
    }
    if (writeGains) {
        WriteGains(camera, result);
    }
    return result;
}

}  // namespace t9l53
