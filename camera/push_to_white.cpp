#include "push_to_white.h"

#include <cstdio>
#include <utility>

#include "seams.h"

namespace t9l53 {

namespace {

constexpr unsigned kNineBitMask = 0x1FF;

std::string Hex2(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// Writes the row and notes whether the camera took it.
AccessStatus WriteAndNote(Camera& camera, ParameterId id, std::uint8_t value,
                          PushWhiteResult& result) {
    const AccessStatus status = WriteParameterRow(camera, id, value);
    const RegisterWrite write{camera.Table().Register(id), value};
    if (status == kAccessOk) {
        result.written.push_back(write);
    } else {
        if (result.notWritten.empty()) {
            result.writeStatus = status;
        }
        result.notWritten.push_back(write);
    }
    return status;
}

void WriteGains(Camera& camera, PushWhiteResult& result) {
    for (std::size_t colour = 0; colour < kWhiteGainRows.size(); ++colour) {
        const WhiteGainRows& rows = kWhiteGainRows[colour];
        // High row first, as the window's gain sliders write a new position.
        const std::pair<ParameterId, std::uint8_t> writes[] = {
            {rows.gainHigh, static_cast<std::uint8_t>(result.gains[colour] >> 8)},
            {rows.gainLow, static_cast<std::uint8_t>(result.gains[colour] & 0xFF)},
        };
        for (const auto& [id, value] : writes) {
            const AccessStatus status = WriteParameterRow(camera, id, value);
            if (status != kAccessOk) {
                result.gainWriteStatus = status;
                result.failedGainRow = camera.Table().FindById(id);
                return;
            }
            result.written.push_back({camera.Table().Register(id), value});
        }
    }
}

// "0x10 to 0x1A, 0x00 to 0x60..0x65": runs of one value into registers that follow each other.
std::string WritesText(const std::vector<RegisterWrite>& writes) {
    std::string text;
    for (std::size_t first = 0; first < writes.size();) {
        std::size_t last = first;
        while (last + 1 < writes.size() && writes[last + 1].value == writes[first].value &&
               writes[last + 1].registerNumber == writes[last].registerNumber + 1) {
            ++last;
        }
        text += (text.empty() ? "" : ", ") + Hex2(writes[first].value) + " to " +
                Hex2(writes[first].registerNumber);
        if (last > first) {
            text += ".." + Hex2(writes[last].registerNumber);
        }
        first = last + 1;
    }
    return text;
}

// What failed before the results were read, "" when nothing did.
std::string StepsFailedText(const CameraParameterTable& table, const PushWhiteResult& result) {
    std::string text;
    if (!result.notWritten.empty()) {
        char status[16];
        std::snprintf(status, sizeof status, "0x%X", static_cast<unsigned>(result.writeStatus));
        text = "writing " + WritesText(result.notWritten) + " failed " + status;
    }
    if (result.failedPolls > 0) {
        char polls[96];
        std::snprintf(polls, sizeof polls, "reading register 0x%02X failed 0x%X in %u of %u polls",
                      static_cast<unsigned>(table.Register(WbMode)),
                      static_cast<unsigned>(result.pollStatus), result.failedPolls, result.polls);
        text += (text.empty() ? "" : ", ") + std::string(polls);
    }
    return text;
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
    result.finalMode = camera.Table().Value(WbMode);
    // The sequence goes on after a failed start, as after a failed poll: the steps after it
    // say what the camera did.
    result.modeWriteStatus = WriteAndNote(camera, WbMode, kind.startMode, result);
    if (result.modeWriteStatus == kAccessOk) {
        result.finalMode = kind.startMode;
    }
    if (kind.settleMs > 0) {
        SleepMs(kind.settleMs);
    }
    if (started) {
        started(kind.startMode);
    }
    if (kind.pollForDone) {
        // The camera reports kPushWhiteDone when it has measured; after the last poll (about
        // 10 s) the sequence goes on regardless.
        for (int poll = 0; poll < kPushWhiteAutoPolls; ++poll) {
            const RowRead read = ReadParameterRow(camera, WbMode);
            ++result.polls;
            if (read.Succeeded()) {
                result.finalMode = read.value;
            } else {
                ++result.failedPolls;
                result.pollStatus = read.status;
            }
            SleepMs(kPushWhitePollMs);
            if (read.Succeeded() && read.value == kPushWhiteDone) {
                break;
            }
        }
    }
    for (const WhiteGainRows& colour : kWhiteGainRows) {
        for (const ParameterId row : {colour.resultLow, colour.resultHigh}) {
            WriteAndNote(camera, row, 0x00, result);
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

std::string WrittenText(const std::vector<RegisterWrite>& written) {
    return written.empty() ? "nothing written" : "written: " + WritesText(written);
}

std::string PushWhiteTroubleLine(const CameraParameterTable& table, const PushWhiteResult& result) {
    const std::string failed = StepsFailedText(table, result);
    if (failed.empty()) {
        return {};
    }
    std::string text = "Push to White: " + failed + "; " + WrittenText(result.written);
    // The camera measures after its start; without a start taken, or with polls that failed
    // and none that saw it done, the results may be from before.
    const bool startTaken = result.modeWriteStatus == kAccessOk;
    if (!startTaken || (result.failedPolls > 0 && result.finalMode != kPushWhiteDone)) {
        text += "; the gains may not be measured ones";
    }
    return text;
}

std::string PushWhiteStoppedText(const CameraParameterTable& table, const PushWhiteResult& result) {
    const ParameterEntry* failed = result.results.failure.failedRow;
    char reading[64];
    std::snprintf(reading, sizeof reading, "reading register 0x%02X failed 0x%X",
                  failed != nullptr ? static_cast<unsigned>(failed->registerNumber) : 0U,
                  static_cast<unsigned>(result.results.failure.status));
    std::string text = std::string("Push to White stopped: ") + reading;
    if (const std::string steps = StepsFailedText(table, result); !steps.empty()) {
        text += " (before it, " + steps + ")";
    }
    return text + "; " + WrittenText(result.written) + "; no measured gain written";
}

}  // namespace t9l53
