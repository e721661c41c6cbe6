#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "camera_link.h"
#include "camera_reads.h"
#include "file_commands.h"
#include "loadable_rows.h"
#include "number_arguments.h"
#include "parameter_reads.h"
#include "progress_bar.h"
#include "register_dump_file.h"
#include "subcommands.h"
#include "tool_messages.h"

namespace t9l53 {
namespace {

// The bar is drawn on standard error, and only when a person watches it.
ProgressFunction BarProgress(ProgressBar& bar) {
    return [&bar](int done, int total) {
        bar.Show(static_cast<std::size_t>(done), static_cast<std::size_t>(total));
    };
}

// The file commands show their own messages; this adds the exit status.
int ExitStatusOf(const FileCommandResult& result) {
    switch (result.outcome) {
        case FileCommandOutcome::Done:
            return kExitSuccess;
        case FileCommandOutcome::FileFailed:
        case FileCommandOutcome::FileRefused:
            return kExitBadInput;
        case FileCommandOutcome::CameraReadFailed:
        case FileCommandOutcome::CameraWriteFailed:
        case FileCommandOutcome::BackupFailed:
        case FileCommandOutcome::VerifyFailed:
            return kExitCameraFailed;
    }
    return kExitCameraFailed;
}

int SaveEeprom(Camera& camera, const std::string& path, const EepromWriteSteps&) {
    ProgressBar bar(stderr, "Reading EEPROM", IsTerminal(stderr));
    return ExitStatusOf(SaveEepromToFile(camera, nullptr, path, BarProgress(bar)));
}

int WriteEeprom(Camera& camera, const std::string& path, const EepromWriteSteps& steps) {
    ProgressBar bar(stderr, "Writing EEPROM", IsTerminal(stderr));
    const FileCommandResult result =
        WriteFileToEeprom(camera, nullptr, path, BarProgress(bar), steps);
    if (result.outcome == FileCommandOutcome::CameraWriteFailed) {
        const EepromChunkAddress chunk = EepromChunkAt(result.failedChunk);
        Report("EEPROM write stopped at chunk " + std::to_string(result.failedChunk) + " of " +
               std::to_string(kEepromChunkCount) + " (page " + HexByte(chunk.page) + ", offset " +
               HexByte(chunk.offset) + "); the chunks before it are written");
    }
    if (!result.backupPath.empty()) {
        Report("EEPROM contents before the write saved to " + result.backupPath);
    }
    return ExitStatusOf(result);
}

int SaveRegisters(Camera& camera, const std::string& path, const EepromWriteSteps&) {
    // A camera that does not answer at all would give a file of 0xFF; find out before the file
    // is touched.
    std::uint8_t firmwareMajor = 0;
    if (const int status = ReadRow(camera, *camera.Table().FindById(FirmwareMajor), firmwareMajor);
        status != kExitSuccess) {
        return status;
    }
    ProgressBar bar(stderr, "Reading registers", IsTerminal(stderr));
    const FileCommandResult result = SaveRegistersToFile(camera, nullptr, path, BarProgress(bar));
    if (result.Succeeded() && result.failedReads > 0) {
        Report(std::to_string(result.failedReads) + " of the register reads failed; " + path +
               " holds 0xFF in their places");
        return kExitCameraFailed;
    }
    return ExitStatusOf(result);
}

// The register values of a register-form file, or the exit status that refuses the file.
int ReadRegisterFile(const CameraParameterTable& table, const std::string& path,
                     EepromImage& image) {
    DumpCheckResult check;
    const FileCause cause = ReadCheckedDumpFile(path, image, check);
    if (cause != FileCause::None) {
        return ReportBadInput(CantOpenFileText(path, CauseCode(cause)));
    }
    if (!check.Accepted()) {
        return ReportBadInput(DumpRefusalText(path, check));
    }
    // A register file has 16 data lines; more mean an EEPROM file, whose bytes are no registers.
    if (check.form != DumpForm::Register) {
        return ReportBadInput(path +
                              " holds more than 256 values: not a register file (an EEPROM file?)");
    }
    for (const ParameterEntry& row : table.Rows()) {
        if (!IsLoadableRow(row.id)) {
            continue;
        }
        if (const auto refusal = RefuseValue(row, image[row.registerNumber])) {
            return ReportBadInput(path + ": " + *refusal + "; nothing written");
        }
    }
    return kExitSuccess;
}

int LoadRegisters(Camera& camera, const std::string& path, const EepromWriteSteps&) {
    const CameraParameterTable& table = camera.Table();
    EepromImage image{};
    if (const int status = ReadRegisterFile(table, path, image); status != kExitSuccess) {
        return status;
    }
    const auto loadable = std::ranges::count_if(
        table.Rows(), [](const ParameterEntry& row) { return IsLoadableRow(row.id); });
    ProgressBar bar(stderr, "Writing registers", IsTerminal(stderr));
    std::size_t written = 0;
    for (const ParameterEntry& row : table.Rows()) {
        if (!IsLoadableRow(row.id)) {
            continue;
        }
        const AccessStatus status = WriteParameterRow(camera, row, image[row.registerNumber]);
        if (status != kAccessOk) {
            return ReportCameraFailure("Writing register " + HexByte(row.registerNumber), status);
        }
        bar.Show(++written, static_cast<std::size_t>(loadable));
    }
    return kExitSuccess;
}

// The four file subcommands: each takes one file and runs one sequence.
struct FileSubcommand {
    const char* name;
    const char* description;
    const char* fileHelp;
    int (*run)(Camera& camera, const std::string& path, const EepromWriteSteps& steps);
    bool writesEeprom;  // takes --no-backup and --no-verify
};

constexpr FileSubcommand kFileSubcommands[] = {
    {"save-registers",
     "Save registers 0x00 to 0xFF to a register file, as the window's \"Save Registers to File\"",
     "The file to write (replaced if it exists)", &SaveRegisters, false},
    {"load-registers",
     "Write the values of a register file back into every register that has a control, in table "
     "order (not "
     "identity, command, Push to White results or registers without a control)",
     "A register file from save-registers", &LoadRegisters, false},
    {"save-eeprom", "Save the 1024-byte EEPROM to a file, as the window's \"Save EEPROM to File\"",
     "The file to write (replaced only once the whole EEPROM is read)", &SaveEeprom, false},
    {"write-eeprom",
     "Write a dump file into the EEPROM, as the window's \"Write File To EEPROM\": the file is "
     "checked, the EEPROM backed up, written and read back",
     "An EEPROM file from save-eeprom (a register file fills page 0xA0 and clears the others)",
     &WriteEeprom, true},
};

}  // namespace

std::vector<Subcommand> AddFileCommands(CLI::App& app) {
    std::vector<Subcommand> subcommands;
    for (const FileSubcommand& subcommand : kFileSubcommands) {
        CLI::App* command = app.add_subcommand(subcommand.name, subcommand.description);
        auto path = std::make_shared<std::string>();
        command->add_option("file", *path, subcommand.fileHelp)->required();
        auto skip = std::make_shared<std::pair<bool, bool>>(false, false);
        if (subcommand.writesEeprom) {
            command->add_flag("--no-backup", skip->first,
                              "Do not save the EEPROM's contents before writing (by default "
                              "they go to ${XDG_STATE_HOME:-~/.local/state}/t9l53/eeprom-backups)");
            command->add_flag("--no-verify", skip->second,
                              "Do not read the EEPROM back after writing to compare");
        }
        subcommands.push_back({command, [path, skip, run = subcommand.run](Camera& camera) {
                                   return run(camera, *path, {!skip->first, !skip->second});
                               }});
    }
    return subcommands;
}

}  // namespace t9l53
