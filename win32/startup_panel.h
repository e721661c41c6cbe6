// What the Win32 window does until it is driven by the shared window core: the start-up road
// (connect, title line, probe, full read) with the link status line, and the slider rows shown
// from the table. User actions write nothing yet.
#pragma once

#include "camera.h"
#include "control_view.h"
#include "link_status.h"

namespace t9l53::win32 {

class StartupPanel : public ControlEvents {
  public:
    StartupPanel(Camera& camera, ControlView& view)
        : camera_(camera), view_(view), linkStatus_(camera.Table()) {}
    ~StartupPanel() override;
    StartupPanel(const StartupPanel&) = delete;
    StartupPanel& operator=(const StartupPanel&) = delete;

    void Initialise() override;
    void Shown() override {}
    void SliderMoved(int, int) override {}
    void EditChanged(int, const std::string&) override {}
    void EditLeft(int) override {}
    void BoxClicked(int, bool) override {}
    void EntryChosen(int, int) override {}
    void ButtonClicked(std::string_view) override {}

  private:
    void ShowLinkStatus();

    Camera& camera_;
    ControlView& view_;
    LinkStatus linkStatus_;
};

}  // namespace t9l53::win32
