// The three file buttons. The dialog comes first; the camera is touched only after a path was
// chosen, and the window stays painted but takes no input while the command runs.
#include "file_command_buttons.h"

#include <array>
#include <optional>
#include <string>

#include "control_panel.h"
#include "file_command_dialogs.h"
#include "file_commands.h"

namespace t9l53 {
namespace {

struct FileButton {
    std::string_view name;
    FileDialogRequest (*dialogRequest)();
    void (*command)(ControlPanel& panel, const std::string& path);
};

constexpr std::array<FileButton, 3> kFileButtons = {{
    {kSaveRegistersToFileButton, &SaveRegistersDialog,
     [](ControlPanel& panel, const std::string& path) {
         const FileCommandResult saved =
             SaveRegistersToFile(panel.TheCamera(), panel.View().Owner(), path);
         // The design leaves failed reads unreported: the status line says them.
         if (saved.failedReads > 0) {
             panel.Status().RegistersNotSaved(static_cast<unsigned>(saved.failedReads),
                                              saved.keptExistingFile);
             panel.ShowLinkStatus();
         }
     }},
    {kSaveEepromToFileButton, &SaveEepromDialog,
     [](ControlPanel& panel, const std::string& path) {
         SaveEepromToFile(panel.TheCamera(), panel.View().Owner(), path);
     }},
    {kWriteFileToEepromButton, &WriteFileToEepromDialog,
     [](ControlPanel& panel, const std::string& path) {
         WriteFileToEeprom(panel.TheCamera(), panel.View().Owner(), path);
     }},
}};

}  // namespace

bool FileCommandButtons::ButtonClicked(std::string_view name) {
    for (const FileButton& button : kFileButtons) {
        if (button.name != name) {
            continue;
        }
        const std::optional<std::string> path = AskForPath(button.dialogRequest());
        if (path) {
            const ControlPanel::Busy busy(panel_.View());
            button.command(panel_, *path);
        }
        return true;
    }
    return false;
}

}  // namespace t9l53
