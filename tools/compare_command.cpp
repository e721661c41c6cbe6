#include <cstdio>
#include <memory>
#include <string>

#include "camera_compare.h"
#include "file_cause.h"
#include "number_arguments.h"
#include "output_format.h"
#include "result_stream.h"
#include "subcommands.h"
#include "tool_messages.h"

namespace t9l53 {
namespace {

// Registers as 0xNN, EEPROM addresses as 0xNNN.
std::string PlaceText(DumpForm form, unsigned where) {
    if (ComparesRegisters(form)) {
        return HexByte(where);
    }
    char text[8];
    std::snprintf(text, sizeof text, "0x%03X", where);
    return text;
}

std::string CountText(const CompareResult& result) {
    return std::to_string(result.compared) +
           (ComparesRegisters(result.form) ? " registers" : " EEPROM bytes");
}

std::string CompareText(const CompareResult& result, const std::string& path) {
    if (result.differences.empty()) {
        return "the camera matches " + path + " (" + CountText(result) + " compared)\n";
    }
    TextTable table = {
        {ComparesRegisters(result.form) ? "Register" : "Address", "Name", "Camera", "File"}};
    for (const CompareDifference& difference : result.differences) {
        table.push_back({PlaceText(result.form, difference.where), difference.name,
                         HexByte(difference.cameraValue), HexByte(difference.fileValue)});
    }
    return FormatAlignedTable(table) + std::to_string(result.differences.size()) + " of " +
           CountText(result) + " differ from " + path + "\n";
}

std::string CompareJson(const CompareResult& result, const std::string& path) {
    const bool registers = ComparesRegisters(result.form);
    std::string differences;
    for (const CompareDifference& difference : result.differences) {
        differences +=
            std::string(differences.empty() ? "\n    " : ",\n    ") +
            JsonObject({{registers ? "register" : "address", std::to_string(difference.where)},
                        {"name", JsonString(difference.name)},
                        {"camera", std::to_string(difference.cameraValue)},
                        {"file", std::to_string(difference.fileValue)}});
    }
    return "{\n  \"file\": " + JsonString(path) +
           ",\n  \"form\": " + JsonString(registers ? "register" : "eeprom") +
           ",\n  \"compared\": " + std::to_string(result.compared) +
           ",\n  \"equal\": " + (result.differences.empty() ? "true" : "false") +
           ",\n  \"differences\": [" + differences + (differences.empty() ? "]" : "\n  ]") +
           "\n}\n";
}

int Compare(Camera& camera, const std::string& path, bool json) {
    const CompareResult result = CompareCameraWithFile(camera, path);
    switch (result.outcome) {
        case CompareOutcome::FileFailed:
            return ReportBadInput(CantOpenFileText(path, result.fileError));
        case CompareOutcome::FileRefused:
            return ReportBadInput(result.refusal);
        case CompareOutcome::AdapterBusy:
            return ReportAdapterBusy(result.busyHolder);
        case CompareOutcome::CameraReadFailed:
            return ReportCameraFailure(FailedCompareReadText(result), result.status);
        case CompareOutcome::Same:
        case CompareOutcome::Different:
            break;
    }
    std::fputs((json ? CompareJson(result, path) : CompareText(result, path)).c_str(),
               ResultStream());
    return result.differences.empty() ? kExitSuccess : kExitCameraFailed;
}

}  // namespace

Subcommand AddCompareCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "compare",
        "Compare the camera with a register file (the registers load-registers writes) or an "
        "EEPROM file (all 1024 bytes); exit status 0 equal, 1 different");
    auto path = std::make_shared<std::string>();
    command->add_option("file", *path, "A register file or an EEPROM file, told by its form")
        ->required();
    auto json = std::make_shared<bool>(false);
    command->add_flag("--json", *json, "Print one JSON object instead of a table");
    return {command, [path, json](Camera& camera) { return Compare(camera, *path, *json); }};
}

}  // namespace t9l53
