// A view without a toolkit for the panel's tests: it holds what each control shows, records
// every call the panel makes, lets a test act as the user (reported as the Qt view reports what
// a test does to its widgets: a slider only when it moves, an edit character by character, a
// disabled control too), and runs the tasks the panel posted when the test says so.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "control_view.h"

namespace t9l53::testing {

class RecordingView : public ControlView {
  public:
    // The controls of the window layout, as a new window has them.
    RecordingView();

    // The user's actions are reported to `events` from now on.
    void Attach(ControlEvents& events) { events_ = &events; }

    // ControlView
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
    MessageOwner Owner() override { return this; }
    void SetBusy(bool busy) override;
    void Post(std::function<void()> task) override;
    void Repeat(unsigned periodMs, std::function<void()> task) override;

    // The user, through the events attached. Each returns false when nothing was reported.
    void Show();
    bool MoveSlider(int sliderId, int position);
    // Keys `text` after what the edit holds, one character at a time (up to its limit).
    bool Type(int editId, const std::string& text);
    // Selects everything in the edit, deletes it and keys `text`.
    bool Retype(int editId, const std::string& text);
    // Puts `text` into the edit in one change, as a paste over everything does.
    bool Replace(int editId, const std::string& text);
    bool Leave(int editId);
    bool Click(int boxId);
    bool Choose(int listId, int index);
    bool Press(std::string_view buttonName);
    bool Press(int buttonId) { return Press(std::to_string(buttonId)); }

    // Runs the posted tasks, those they post included; returns how many ran.
    int RunPosted();
    std::size_t PostedCount() const { return posted_.size(); }
    // One period of the repeating task has passed: runs it once (false when there is none).
    bool RunRepeated();
    // The repeating task's period; 0 while none is set.
    unsigned RepeatPeriod() const { return repeated_ ? repeatPeriodMs_ : 0; }

    const std::string& Title() const { return title_; }
    const std::string& StatusLine() const { return statusLine_; }
    std::string ToolTip(int id) const;
    int SliderMinimum(int sliderId) const;
    const std::vector<std::string>& Entries(int listId) const;
    bool Busy() const { return busyDepth_ > 0; }
    // How often the window became busy (nested calls count once).
    int BusyTimes() const { return busyTimes_; }

    // Every setter call, as "SetText 1010 0x80"; cleared by ClearCalls.
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

  private:
    struct Slider {
        int minimum = 0;
        int maximum = 99;  // a new track bar's range
        int position = 0;
    };
    // What the test does is reported as the Qt view reports what a program does to its
    // widgets: a disabled control or a busy window reports it too (tests assert on those).
    bool Attached() const { return events_ != nullptr; }
    void Record(std::string call);

    ControlEvents* events_ = nullptr;
    std::string title_;
    std::string statusLine_;
    std::map<int, Slider> sliders_;
    std::map<int, std::string> texts_;
    std::map<int, int> textLimits_;
    std::map<int, std::string> toolTips_;
    std::map<int, bool> checked_;
    std::map<int, std::vector<std::string>> entries_;
    std::map<int, int> selections_;
    std::map<int, bool> enabled_;
    std::deque<std::function<void()>> posted_;
    std::function<void()> repeated_;
    unsigned repeatPeriodMs_ = 0;
    std::vector<std::string> calls_;
    int busyDepth_ = 0;
    int busyTimes_ = 0;
};

}  // namespace t9l53::testing
