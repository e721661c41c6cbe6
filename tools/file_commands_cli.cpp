#include <memory>
#include <string>
#include <utility>

#include "camera_link.h"
#include "camera_reads.h"
#include "eeprom_write_stop.h"
#include "file_commands.h"
#include "number_arguments.h"
#include "progress_bar.h"
#include "register_sequences.h"
#include "stop_signals.h"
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
        case FileCommandOutcome::RegisterFormRefused:
            return kExitBadInput;
        case FileCommandOutcome::CameraReadFailed:
        case FileCommandOutcome::CameraWriteFailed:
            return ExitStatusForAccess(result.status);
        case FileCommandOutcome::AdapterBusy:
            return kExitAdapterBusy;
        case FileCommandOutcome::Interrupted:
        case FileCommandOutcome::BackupFailed:
        case FileCommandOutcome::VerifyFailed:
            return kExitCameraFailed;
    }
    return kExitCameraFailed;
}

// What the EEPROM write subcommand was told besides the file.
struct EepromWriteOptions {
    bool noBackup = false;
    bool noVerify = false;
    bool registerForm = false;
};

int SaveEeprom(Camera& camera, const std::string& path, const EepromWriteOptions&) {
    ProgressBar bar(stderr, "Reading EEPROM", IsTerminal(stderr));
    return ExitStatusOf(SaveEepromToFile(camera, nullptr, path, BarProgress(bar)));
}

int WriteEeprom(Camera& camera, const std::string& path, const EepromWriteOptions& options) {
    EepromWriteSteps steps;
    steps.backup = !options.noBackup;
    steps.verify = !options.noVerify;
    steps.registerForm =
        options.registerForm ? RegisterFormChoice::Write : RegisterFormChoice::Refuse;
    // Said before the first chunk is written, so that it is known however the write ends.
    steps.backupSaved = [](const std::string& backupPath) {
        Report("EEPROM contents before the write saved to " + backupPath);
    };
    const StopSignals signals;
    steps.stopRequested = [] { return StopSignals::Caught() != 0; };
    ProgressBar bar(stderr, "Writing EEPROM", IsTerminal(stderr));
    const FileCommandResult result =
        WriteFileToEeprom(camera, nullptr, path, BarProgress(bar), steps);
    if (result.outcome == FileCommandOutcome::RegisterFormRefused) {
        return ReportBadInput(path +
                              " holds register values for page 0 only. Writing it sets EEPROM "
                              "pages 1 to 3 to zero and erases the camera's calibration; nothing "
                              "written (--register-form writes it anyway)");
    }
    if (result.outcome == FileCommandOutcome::Interrupted) {
        Report(InterruptedWriteText(result));
        return StopSignals::ExitStatusFor(StopSignals::Caught());
    }
    // A stop that came with the last read-back found nothing left to stop; it still ends the
    // program as the signal would.
    if (const int signal = StopSignals::Caught(); signal != 0 && result.Succeeded()) {
        Report(CompleteWhenStoppedText(result, steps.verify));
        return StopSignals::ExitStatusFor(signal);
    }
    if (result.outcome == FileCommandOutcome::CameraWriteFailed && camera.Link().Unplugged()) {
        Report(UnpluggedWriteText(result));
    } else if (result.outcome == FileCommandOutcome::CameraWriteFailed) {
        const EepromChunkAddress chunk = EepromChunkAt(result.failedChunk);
        Report("EEPROM write stopped at chunk " + std::to_string(result.failedChunk) + " of " +
               std::to_string(kEepromChunkCount) + " (page " + HexByte(chunk.page) + ", offset " +
               HexByte(chunk.offset) + "); the chunks before it are written");
    }
    // Which read failed tells whether the EEPROM was touched.
    if (result.outcome == FileCommandOutcome::CameraReadFailed) {
        const bool verifying = !result.backupPath.empty();
        Report(std::string(verifying ? "the read-back after the write" : "the backup read") +
               " failed" +
               (result.failedChunk >= 0 ? " at chunk " + std::to_string(result.failedChunk)
                                        : std::string(" at the serial number")) +
               (verifying ? "; all 64 chunks were written" : "; the EEPROM was not touched"));
    }
    return ExitStatusOf(result);
}

int SaveRegisters(Camera& camera, const std::string& path, const EepromWriteOptions&) {
    ProgressBar bar(stderr, "Reading registers", IsTerminal(stderr));
    SequenceResult probe;
    const FileCommandResult result =
        SaveRegistersProbed(camera, nullptr, path, probe, BarProgress(bar));
    if (!probe.Succeeded()) {
        return ReportSequenceFailure(probe, "Reading");
    }
    // A new file holds 0xFF where reads failed; onto an existing one the sequence itself said
    // that the file was kept, and why.
    if (result.Succeeded() && result.failedReads > 0) {
        Report(std::to_string(result.failedReads) + " of the register reads failed; " + path +
               " holds 0xFF in their places");
        return kExitCameraFailed;
    }
    return ExitStatusOf(result);
}

int LoadRegisters(Camera& camera, const std::string& path, const EepromWriteOptions&) {
    ProgressBar bar(stderr, "Writing registers", IsTerminal(stderr));
    return ReportSequenceFailure(LoadRegisterFile(camera, path, BarProgress(bar)), "Writing");
}

// The four file subcommands: each takes one file and runs one sequence.
struct FileSubcommand {
    const char* name;
    const char* description;
    const char* fileHelp;
    int (*run)(Camera& camera, const std::string& path, const EepromWriteOptions& options);
    bool writesEeprom;  // takes --no-backup, --no-verify and --register-form
};

constexpr FileSubcommand kFileSubcommands[] = {
    {"save-registers",
     "Save registers 0x00 to 0xFF to a register file, as the window's \"Save Registers to File\"",
     "The file to write (replaced if it exists)", &SaveRegisters, false},
    {"load-registers",
     "Write the values of a register file back into every register that has a control, in table "
     "order (not identity, command, Push to White results or registers without a control)",
     "A register file from save-registers", &LoadRegisters, false},
    {"save-eeprom", "Save the 1024-byte EEPROM to a file, as the window's \"Save EEPROM to File\"",
     "The file to write (replaced only once the whole EEPROM is read)", &SaveEeprom, false},
    {"write-eeprom",
     "Write a dump file into the EEPROM, as the window's \"Write File To EEPROM\": the file is "
     "checked, the EEPROM backed up, written and read back",
     "An EEPROM file from save-eeprom (a register file only with --register-form)", &WriteEeprom,
     true},
};

}  // namespace

std::vector<Subcommand> AddFileCommands(CLI::App& app) {
    std::vector<Subcommand> subcommands;
    for (const FileSubcommand& subcommand : kFileSubcommands) {
        std::string description = subcommand.description;
        if (subcommand.run == &LoadRegisters) {
            description += ": " + std::to_string(RowCountOf(RowRole::Control)) + " of the " +
                           std::to_string(kParameterCount) + " rows";
        }
        CLI::App* command = app.add_subcommand(subcommand.name, description);
        auto path = std::make_shared<std::string>();
        command->add_option("file", *path, subcommand.fileHelp)->required();
        auto options = std::make_shared<EepromWriteOptions>();
        if (subcommand.writesEeprom) {
            command->add_flag("--no-backup", options->noBackup,
                              "Do not save the EEPROM's contents before writing (by default "
                              "they go to ${XDG_STATE_HOME:-~/.local/state}/t9l53/eeprom-backups)");
            command->add_flag("--no-verify", options->noVerify,
                              "Do not read the EEPROM back after writing to compare");
            command->add_flag("--register-form", options->registerForm,
                              "Write a register file anyway: page 0xA0 takes its values and "
                              "pages 0xA2 to 0xA6, the camera's calibration, are set to zero");
        }
        subcommands.push_back({command, [path, options, run = subcommand.run](Camera& camera) {
                                   return run(camera, *path, *options);
                               }});
    }
    return subcommands;
}

}  // namespace t9l53
