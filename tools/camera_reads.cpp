#include "camera_reads.h"

#include "number_arguments.h"
#include "tool_messages.h"

namespace t9l53 {

int ReportReadFailure(const ParameterEntry& row, AccessStatus status) {
    return ReportCameraFailure("Reading register " + HexByte(row.registerNumber), status);
}

int ReadRow(Camera& camera, const ParameterEntry& row, std::uint8_t& value) {
    const RowRead read = ReadParameterRow(camera, row);
    if (!read.Succeeded()) {
        return ReportReadFailure(row, read.status);
    }
    value = read.value;
    return kExitSuccess;
}

int ReportSequenceFailure(const SequenceResult& result, std::string_view verb) {
    switch (result.outcome) {
        case SequenceOutcome::Done:
            return kExitSuccess;
        case SequenceOutcome::Refused:
            return ReportBadInput(result.refusal);
        case SequenceOutcome::AdapterBusy:
            return ReportAdapterBusy(result.busyHolder);
        case SequenceOutcome::AccessFailed:
            break;
    }
    // A write run as a maintenance command was reported by its observer.
    if (result.ranAsCommand) {
        return kExitCameraFailed;
    }
    return ReportCameraFailure(
        std::string(verb) + (result.failedRow != nullptr
                                 ? " register " + HexByte(result.failedRow->registerNumber)
                                 : std::string(" serial number")),
        result.status);
}

}  // namespace t9l53
