// What the Win32 window does until it is driven by the shared window core: the start-up road
// (connect, title line, probe, full read) and the slider rows shown from the table. User
// actions write nothing yet.
#pragma once

#include "camera.h"
#include "main_window.h"

namespace t9l53::win32 {

class StartupPanel : public WindowEvents {
  public:
    explicit StartupPanel(Camera& camera) : camera_(camera) {}

    void Initialise(MainWindow& window) override;
    void SliderMoved(int, int) override {}
    void EditChanged(int) override {}
    void EditLeft(int) override {}
    void BoxClicked(int) override {}
    void EntryChosen(int, int) override {}
    void ButtonClicked(const LayoutItem&) override {}

  private:
    Camera& camera_;
};

}  // namespace t9l53::win32
