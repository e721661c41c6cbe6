// The control dialog: the Qt view of the control window. It builds every control from the
// layout table, shows what the panel sets (its setters never report back: each blocks the
// control's signals) and reports what the user does to the panel's ControlEvents. The keys
// (Enter, Escape, F1), the context menu and the About box are the view's own.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "control_view.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

namespace t9l53 {

class BusySequence;

class CquoringuiT9L53Dlg : public QDialog, public ControlView {
  public:
    explicit CquoringuiT9L53Dlg(QWidget* parent = nullptr);
    ~CquoringuiT9L53Dlg() override;

    // Reports the user's actions to `events` from now on (nothing before).
    void Attach(ControlEvents& events);
    // Attaches `events`, initialises it and runs the window modally; the window is hidden and
    // reports nothing more when this returns.
    int DoModal(ControlEvents& events);

    // Controls by identifier ("1091"), or by object name for those without one.
    QWidget* Control(int id) const;
    QWidget* Control(std::string_view objectName) const;
    QSlider* Slider(int id) const;
    QLineEdit* Edit(int id) const;
    QCheckBox* CheckBox(int id) const;
    QComboBox* List(int id) const;
    QPushButton* Button(int id) const;
    QPushButton* Button(std::string_view objectName) const;

    // ControlView (qt_control_view.cpp).
    void SetTitle(const std::string& title) override;
    void SetStatusLine(const std::string& text) override;
    void SetSliderRange(int sliderId, int minimum, int maximum) override;
    void SetSliderPosition(int sliderId, int position) override;
    int SliderPosition(int sliderId) const override;
    int SliderMaximum(int sliderId) const override;
    void SetText(int editId, const std::string& text) override;
    std::string Text(int editId) const override;
    void SetChecked(int boxId, bool checked) override;
    bool Checked(int boxId) const override;
    void SetListEntries(int listId, std::span<const std::string> entries) override;
    void Select(int listId, int index) override;
    int Selection(int listId) const override;
    void SetToolTip(int id, const std::string& text) override;
    void SetEnabled(int id, bool enabled) override;
    bool Enabled(int id) const override;
    MessageOwner Owner() override;
    void SetBusy(bool busy) override;
    void Post(std::function<void()> task) override;
    void Repeat(unsigned periodMs, std::function<void()> task) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void CreateControls();
    // Every control's user signals to the attached events (qt_control_view.cpp).
    void ForwardUserActions();
    void ShowAboutBox();

    ControlEvents* events_ = nullptr;
    QLabel* statusLine_ = nullptr;
    std::unordered_map<std::string, QWidget*> controls_;
    std::vector<std::unique_ptr<BusySequence>> busy_;
    QTimer* repeatTimer_ = nullptr;  // runs repeated_, named "repeatTimer"
    std::function<void()> repeated_;
    bool shownReported_ = false;
};

}  // namespace t9l53
