#include "camera_compare.h"

#include <cstdio>

#include "control_catalogue.h"
#include "file_cause.h"
#include "file_commands.h"
#include "number_arguments.h"
#include "parameter_names.h"
#include "parameter_reads.h"
#include "register_dump_file.h"

namespace t9l53 {
namespace {

std::string EepromByteName(unsigned address) {
    const EepromChunkAddress chunk = EepromChunkAt(static_cast<int>(address / kEepromChunkBytes));
    char text[32];
    std::snprintf(text, sizeof text, "page 0x%02X byte 0x%02X", chunk.page,
                  chunk.offset + static_cast<unsigned>(address % kEepromChunkBytes));
    return text;
}

// The rows a register file sets on the camera: those with a control, as load-registers writes.
void CompareRegisters(Camera& camera, const EepromImage& file, CompareResult& result) {
    for (const ParameterEntry& row : camera.Table().Rows()) {
        if (row.id >= kParameterCount || !RowHasAControl(row.id)) {
            continue;
        }
        const RowRead read = ReadParameterRow(camera, row);
        if (!read.Succeeded()) {
            result.outcome = CompareOutcome::CameraReadFailed;
            result.status = read.status;
            result.failedAt = row.registerNumber;
            return;
        }
        ++result.compared;
        if (read.value != file[row.registerNumber]) {
            result.differences.push_back({row.registerNumber, std::string(ParameterName(row.id)),
                                          read.value, file[row.registerNumber]});
        }
    }
}

void CompareEeprom(Camera& camera, const EepromImage& file, CompareResult& result) {
    EepromImage image{};
    int failedChunk = -1;
    if (const AccessStatus status = ReadEepromImage(camera.Link(), image, failedChunk);
        status != kAccessOk) {
        result.outcome = CompareOutcome::CameraReadFailed;
        result.status = status;
        result.failedAt = static_cast<unsigned>(failedChunk);
        return;
    }
    result.compared = image.size();
    for (unsigned address = 0; address < image.size(); ++address) {
        if (image[address] != file[address]) {
            result.differences.push_back(
                {address, EepromByteName(address), image[address], file[address]});
        }
    }
}

}  // namespace

CompareResult CompareCameraWithFile(Camera& camera, const std::string& path) {
    CompareResult result;
    EepromImage file{};
    DumpCheckResult check;
    if (const FileCause cause = ReadCheckedDumpFile(path, file, check); cause != FileCause::None) {
        result.outcome = CompareOutcome::FileFailed;
        result.fileError = static_cast<unsigned>(cause);
        return result;
    }
    if (!check.Accepted()) {
        result.outcome = CompareOutcome::FileRefused;
        result.refusedLine = check.line;
        result.refusal = EscapeControlCharacters(path) + " is not a dump file: line " +
                         std::to_string(check.line) + ": " + check.reason + "; nothing compared";
        return result;
    }
    result.form = check.form;
    const AdapterHold hold(camera.Link());
    if (!hold.Held()) {
        result.outcome = CompareOutcome::AdapterBusy;
        result.busyHolder = hold.BusyHolder();
        return result;
    }
    if (ComparesRegisters(check.form)) {
        CompareRegisters(camera, file, result);
    } else {
        CompareEeprom(camera, file, result);
    }
    if (result.outcome == CompareOutcome::Same && !result.differences.empty()) {
        result.outcome = CompareOutcome::Different;
    }
    return result;
}

std::string FailedCompareReadText(const CompareResult& result) {
    return ComparesRegisters(result.form)
               ? "Reading register " + HexByte(result.failedAt)
               : "Reading EEPROM chunk " + std::to_string(result.failedAt);
}

}  // namespace t9l53
