#include "camera_wait.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "answer_wait.h"
#include "link_session.h"
#include "link_state.h"
#include "parameter_reads.h"
#include "seams.h"
#include "tool_messages.h"

namespace t9l53 {
namespace {

struct Try {
    int status = kExitSuccess;
    std::vector<std::pair<std::string, std::string>> messages;  // text, caption
    std::string failure;  // a failed probe's read, with its cause
};

// One connection and one read, with the link's messages kept back: only the last try's count.
Try TryOnce(Camera& camera, const std::optional<std::string>& settingsPath) {
    Try attempt;
    MessageFunction previous = SetMessageFunction(
        [&attempt](MessageOwner, const std::string& text, const std::string& caption) {
            attempt.messages.emplace_back(text, caption);
        });
    attempt.status = ConnectForTool(camera, settingsPath);
    if (attempt.status == kExitSuccess) {
        if (const RowRead read = ReadParameterRow(camera, FirmwareMajor); !read.Succeeded()) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(read.status));
            attempt.failure = std::string("Reading register 0xFF failed ") + hex;
            if (const std::string cause = camera.Link().LastCauseText(); !cause.empty()) {
                attempt.failure += ": " + cause;
            }
            attempt.status = ExitStatusForAccess(read.status);
        }
    }
    SetMessageFunction(std::move(previous));
    return attempt;
}

}  // namespace

int WaitForCamera(Camera& camera, const std::optional<std::string>& settingsPath, double seconds) {
    Try attempt;
    RepeatUntilDone(
        seconds,
        [&] {
            attempt = TryOnce(camera, settingsPath);
            return attempt.status == kExitSuccess || attempt.status == kExitBadInput;
        },
        [&] { camera.Close(); });
    for (const auto& [text, caption] : attempt.messages) {
        ShowMessage(nullptr, text, caption);
    }
    if (attempt.status != kExitSuccess && attempt.status != kExitBadInput) {
        char waited[32];
        std::snprintf(waited, sizeof waited, "%g", seconds);
        Report(std::string("no camera answered within ") + waited +
               " s (--wait-for-camera); the last try: " +
               (attempt.failure.empty() ? "the adapter could not be connected" : attempt.failure));
    }
    return attempt.status;
}

}  // namespace t9l53
