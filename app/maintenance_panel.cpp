// The maintenance commands in the window: the sequence is the camera core's; the window refreshes
// its controls, shows the command register and the notices.
#include "maintenance_panel.h"

#include <QComboBox>
#include <QPushButton>

#include <cstdint>
#include <string>
#include <string_view>

#include "busy_sequence.h"
#include "control_catalogue.h"
#include "link_state.h"
#include "maintenance_sequence.h"
#include "parameter_reads.h"
#include "quorin_gui_dlg.h"
#include "startup_messages.h"

namespace t9l53 {
namespace {

// The window goes on whatever fails (the refresh shows what was read) and says nothing of it.
class WindowMaintenance : public MaintenanceObserver {
  public:
    explicit WindowMaintenance(CquoringuiT9L53Dlg& dialog) : dialog_(dialog) {}

    bool GoOnAfterFailedWrite(const MaintenanceAction&, AccessStatus) override { return true; }
    bool GoOnAfterFailedReread(const TableRead&) override { return true; }
    void ParametersReread() override { dialog_.RefreshControls(RefreshMode::Reload); }
    void ShowCommandRegister(std::uint8_t registerNumber, std::uint8_t code) override {
        dialog_.ShowRegisterValue(registerNumber, code);
    }
    void Notice(std::string_view message, std::string_view caption) override {
        ShowMessage(dialog_.Owner(), std::string(message), std::string(caption));
    }

  private:
    CquoringuiT9L53Dlg& dialog_;
};

class MaintenancePanel : public QObject {
  public:
    explicit MaintenancePanel(CquoringuiT9L53Dlg& dialog)
        : QObject(&dialog), dialog_(dialog), camera_(dialog.TheCamera()) {}

    void Attach();

  private:
    void ReadRegisters();
    void Run(const MaintenanceAction& command);
    void ListActivated(int item);

    CquoringuiT9L53Dlg& dialog_;
    Camera& camera_;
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
    if (const TableRead read = ReadAllParameters(camera_); !read.Succeeded()) {
        const std::uint8_t failed = read.failedRow->registerNumber;
        ShowMessage(
            dialog_.Owner(),
            RegistersNotReadText(camera_.Table(), failed, camera_.Link().LastCauseText(), false),
            "ERROR");
    } else {
        dialog_.Status().TableReadCompleted();
        dialog_.ShowLinkStatus();
    }
    dialog_.RefreshControls(RefreshMode::Reload);
    dialog_.ShowRegisterValue(0x00, 0x00);
}

void MaintenancePanel::Run(const MaintenanceAction& command) {
    const BusySequence busy;
    WindowMaintenance observer(dialog_);
    RunMaintenanceAction(camera_, command, observer);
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
