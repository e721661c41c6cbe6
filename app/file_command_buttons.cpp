// The three file buttons. The dialog comes first; the camera is touched only after a path was
// chosen, and the window stays painted but takes no input while the command runs.
#include "file_command_buttons.h"

#include <QPushButton>

#include <optional>
#include <string>

#include "busy_sequence.h"
#include "control_catalogue.h"
#include "file_command_dialogs.h"
#include "file_commands.h"
#include "quorin_gui_dlg.h"

namespace t9l53 {
namespace {

template <typename Command>
void ConnectFileButton(CquoringuiT9L53Dlg& dialog, std::string_view button,
                       FileDialogRequest (*dialogRequest)(), Command command) {
    QObject::connect(dialog.Button(button), &QPushButton::clicked, &dialog,
                     [&dialog, dialogRequest, command] {
                         const std::optional<std::string> path = AskForPath(dialogRequest());
                         if (!path) {
                             return;
                         }
                         const BusySequence busy;
                         command(dialog, *path);
                     });
}

}  // namespace

void AttachFileCommands(CquoringuiT9L53Dlg& dialog) {
    ConnectFileButton(
        dialog, kSaveRegistersToFileButton, &SaveRegistersDialog,
        [](CquoringuiT9L53Dlg& window, const std::string& path) {
            const FileCommandResult saved =
                SaveRegistersToFile(window.TheCamera(), window.Owner(), path);
            // The design leaves failed reads unreported: the status line says them.
            if (saved.failedReads > 0) {
                window.Status().RegistersNotSaved(static_cast<unsigned>(saved.failedReads));
                window.ShowLinkStatus();
            }
        });
    ConnectFileButton(dialog, kSaveEepromToFileButton, &SaveEepromDialog,
                      [](CquoringuiT9L53Dlg& window, const std::string& path) {
                          SaveEepromToFile(window.TheCamera(), window.Owner(), path);
                      });
    ConnectFileButton(dialog, kWriteFileToEepromButton, &WriteFileToEepromDialog,
                      [](CquoringuiT9L53Dlg& window, const std::string& path) {
                          WriteFileToEeprom(window.TheCamera(), window.Owner(), path);
                      });
}

}  // namespace t9l53
