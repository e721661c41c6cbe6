// The maintenance commands in the window: the sequence is the camera core's; the window refreshes
// its controls, shows the command register and the notices.
#include "maintenance_panel.h"

#include <cstdint>
#include <optional>
#include <string>

#include "access_cause.h"
#include "camera_link.h"
#include "command_confirmation.h"
#include "control_panel.h"
#include "link_state.h"
#include "maintenance_sequence.h"
#include "parameter_reads.h"
#include "startup_messages.h"

namespace t9l53 {
namespace {

// The window goes on whatever fails (the refresh shows what was read) and says nothing of it,
// but for a command that was never sent because another program holds the adapter: the status
// line says so, or the user would believe it given.
class WindowMaintenance : public MaintenanceObserver {
  public:
    explicit WindowMaintenance(ControlPanel& panel) : panel_(panel) {}

    bool GoOnAfterFailedWrite(const MaintenanceAction& action, AccessStatus) override {
        if (const std::optional<long> holder = panel_.TheCamera().Link().BusyHolder()) {
            panel_.Status().SequenceStopped(WithNextStep(
                "\"" + std::string(action.text) + "\" not sent: " + AdapterInUseText(*holder),
                CauseKind::AdapterBusy));
            panel_.ShowLinkStatus();
        }
        return true;
    }
    bool GoOnAfterFailedReread(const TableRead&) override { return true; }
    void ParametersReread() override { panel_.RefreshControls(RefreshMode::Reload); }
    void ShowCommandRegister(std::uint8_t registerNumber, std::uint8_t code) override {
        panel_.ShowRegisterValue(registerNumber, code);
    }
    void Notice(std::string_view message, std::string_view caption) override {
        ShowMessage(panel_.View().Owner(), std::string(message), std::string(caption));
    }

  private:
    ControlPanel& panel_;
};

}  // namespace

bool MaintenancePanel::ButtonClicked(std::string_view name) {
    if (IsButton(name, kReadRegistersButton)) {
        ReadRegisters();
    } else if (IsButton(name, kSaveRegistersButton)) {
        Run(kSaveRegistersCommand);
    } else if (IsButton(name, kResetRegistersButton)) {
        Run(kResetRegistersCommand);
    } else {
        return false;
    }
    return true;
}

bool MaintenancePanel::EntryChosen(int listId, int index) {
    if (listId != kMaintenanceList) {
        return false;
    }
    // Every choice runs its command, the same entry chosen again included.
    if (index > static_cast<int>(kNoCommandItem) &&
        index < static_cast<int>(kMaintenanceActions.size())) {
        Run(kMaintenanceActions[static_cast<std::size_t>(index)]);
    }
    return true;
}

void MaintenancePanel::ReadRegisters() {
    const ControlPanel::Busy busy(panel_.View());
    Camera& camera = panel_.TheCamera();
    if (const TableRead read = ReadAllParameters(camera); !read.Succeeded()) {
        const std::uint8_t failed = read.failedRow->registerNumber;
        ShowMessage(
            panel_.View().Owner(),
            RegistersNotReadText(camera.Table(), failed, camera.Link().LastCauseText(), false),
            "ERROR");
    } else {
        panel_.Status().TableReadCompleted();
        panel_.ShowLinkStatus();
    }
    panel_.RefreshControls(RefreshMode::Reload);
    panel_.ShowRegisterValue(0x00, 0x00);
}

void MaintenancePanel::Run(const MaintenanceAction& command) {
    // Asked before it is given, not warned of after: the design gives these at once.
    if (const CommandConfirmation* confirmation = ConfirmationFor(command.code);
        confirmation != nullptr &&
        !AskQuestion(panel_.View().Owner(), std::string(confirmation->question),
                     std::string(command.text))) {
        return;
    }
    const ControlPanel::Busy busy(panel_.View());
    WindowMaintenance observer(panel_);
    RunMaintenanceAction(panel_.TheCamera(), command, observer);
}

}  // namespace t9l53
