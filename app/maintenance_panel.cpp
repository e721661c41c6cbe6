// The maintenance commands: each is one write of a code to the command register, then what the
// camera needs (a pause, a fresh read of all parameters) and what the user should know.
#include "maintenance_panel.h"

#include <QComboBox>
#include <QPushButton>

#include <string>

#include "busy_sequence.h"
#include "camera_link.h"
#include "camera_startup.h"
#include "control_catalogue.h"
#include "maintenance_commands.h"
#include "quorin_gui_dlg.h"

namespace t9l53 {
namespace {

class MaintenancePanel : public QObject {
  public:
    explicit MaintenancePanel(CquoringuiT9L53Dlg& dialog)
        : QObject(&dialog), dialog_(dialog), table_(dialog.Table()) {}

    void Attach();

  private:
    void ReadRegisters();
    void Run(const MaintenanceAction& command);
    void ListActivated(int item);

    CquoringuiT9L53Dlg& dialog_;
    CameraParameterTable& table_;
};

void MaintenancePanel::Attach() {
    QObject::connect(dialog_.Button(kReadRegistersButton), &QPushButton::clicked, this,
                     [this] { ReadRegisters(); });
    QObject::connect(dialog_.Button(kSaveRegistersButton), &QPushButton::clicked, this,
                     [this] { Run(kSaveRegistersCommand); });
    QObject::connect(dialog_.Button(kResetRegistersButton), &QPushButton::clicked, this,
                     [this] { Run(kResetRegistersCommand); });
    // Every choice runs its command, the same entry chosen again included.
    QObject::connect(dialog_.List(kMaintenanceList), &QComboBox::activated, this,
                     [this](int item) { ListActivated(item); });
}

void MaintenancePanel::ReadRegisters() {
    const BusySequence busy;
    if (ReadAllParameters(table_) != kAccessOk) {
        ShowMessage(dialog_.Owner(), "Could not read registers from Camera", "ERROR");
    }
    dialog_.RefreshControls(RefreshMode::Reload);
    dialog_.ShowRegisterValue(0x00, 0x00);
}

void MaintenancePanel::Run(const MaintenanceAction& command) {
    const BusySequence busy;
    table_.Store(MaintenanceCommand, command.code);
    WriteCameraRegister(kCommandRegister, command.code);  // the camera's answer is not awaited
    if (command.waitAfterWriteMs > 0) {
        SleepMs(command.waitAfterWriteMs);
    }
    if (command.rereadParameters) {
        ReadAllParameters(table_);  // a failure ends the reading; the refresh shows the rest
        dialog_.RefreshControls(RefreshMode::Reload);
    }
    if (command.showInRegisterPanel) {
        dialog_.ShowRegisterValue(kCommandRegister, command.code);
    }
    if (command.finalWaitMs > 0) {
        SleepMs(command.finalWaitMs);
    }
    if (!command.message.empty()) {
        ShowMessage(dialog_.Owner(), std::string(command.message), std::string(command.caption));
    }
}

void MaintenancePanel::ListActivated(int item) {
    if (item <= static_cast<int>(kNoCommandItem) ||
        item >= static_cast<int>(kMaintenanceActions.size())) {
        return;
    }
    Run(kMaintenanceActions[static_cast<std::size_t>(item)]);
}

}  // namespace

void AttachMaintenanceCommands(CquoringuiT9L53Dlg& dialog) {
    (new MaintenancePanel(dialog))->Attach();
}

}  // namespace t9l53
