#include <cstdio>
#include <memory>
#include <string>

#include "access_cause.h"
#include "hex_text.h"
#include "number_arguments.h"
#include "push_to_white.h"
#include "result_stream.h"
#include "subcommands.h"
#include "tool_messages.h"

namespace t9l53 {
namespace {

struct NamedKind {
    const char* name;
    const PushWhiteKind* kind;
};
constexpr NamedKind kKinds[] = {{"auto", &kPushWhiteAuto}, {"manual", &kPushWhiteManual}};
constexpr const char* kColourNames[] = {"red", "green", "blue"};
static_assert(std::size(kColourNames) == kWhiteGainRows.size());

int PushToWhite(Camera& camera, const PushWhiteKind& kind) {
    const PushWhiteResult result = RunPushToWhite(camera, kind, {}, true);
    if (result.busy) {
        Report(WithNextStep(
            "Push to White stopped: " + AdapterInUseText(result.busyHolder) + "; nothing written",
            CauseKind::AdapterBusy));
        return kExitCameraFailed;
    }
    if (!result.results.Succeeded()) {
        Report(PushWhiteStoppedText(camera.Table(), result));
        ReportCause(camera.Link().LastCauseText());
        return ExitStatusForAccess(result.results.failure.status);
    }
    if (result.gainWriteStatus != kAccessOk) {
        return ReportCameraFailure(
            "Writing register " + HexByte(result.failedGainRow->registerNumber),
            result.gainWriteStatus, WrittenText(result.written));
    }
    // The gains are written; polls that failed on the way are said all the same.
    if (const std::string polls = PushWhiteTroubleLine(camera.Table(), result); !polls.empty()) {
        Report(polls);
    }
    for (std::size_t colour = 0; colour < result.gains.size(); ++colour) {
        std::fprintf(ResultStream(), "%-6s%s\n", kColourNames[colour],
                     FormatHex(result.gains[colour], 3).c_str());
    }
    return kExitSuccess;
}

}  // namespace

Subcommand AddPushToWhiteCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "push-to-white",
        "Let the camera measure the white (the window's Push to White) and write the red, green "
        "and blue gains it found into the gain registers; prints them");
    auto kindName = std::make_shared<std::string>("auto");
    command
        ->add_option("kind", *kindName,
                     "auto (the camera measures, up to about 10 s) or manual (about 70 ms)")
        ->check(CLI::IsMember({"auto", "manual"}))
        ->capture_default_str();
    return {command, [kindName](Camera& camera) {
                for (const NamedKind& named : kKinds) {
                    if (*kindName == named.name) {
                        return PushToWhite(camera, *named.kind);
                    }
                }
                return static_cast<int>(kExitBadInput);
            }};
}

}  // namespace t9l53
