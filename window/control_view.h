// The two sides of the control window: the panel (window core, no toolkit) decides what the
// window shows and what a user's action does to the camera; a view (Qt on Linux, Win32 on
// Windows, a recording one in tests) shows it and reports what the user did.
//
// Controls are named by their layout identifier (`LayoutItem::id`); the buttons without one by
// their layout name. A view's setters never report an action back: which handlers run when the
// program sets a control is decided in the panel, once, for every view.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "seams.h"

namespace t9l53 {

// What the user did, as a view reports it to the panel.
class ControlEvents {
  public:
    virtual ~ControlEvents() = default;
    // Once, before the window is first shown: connect, probe, read, fill the controls.
    virtual void Initialise() = 0;
    // Once, when the window is first on screen.
    virtual void Shown() = 0;
    // A slider's position changed by the user (drag, key, wheel); one call per new position.
    virtual void SliderMoved(int sliderId, int position) = 0;
    // The user changed an edit's text (typing, pasting, deleting).
    virtual void EditChanged(int editId, const std::string& text) = 0;
    // The focus left an edit for another control of the window (not for a menu or window).
    virtual void EditLeft(int editId) = 0;
    // A check box clicked by the user; its new state.
    virtual void BoxClicked(int boxId, bool checked) = 0;
    // An entry chosen in a drop-down list's open list (not a key or wheel over the closed one).
    virtual void EntryChosen(int listId, int index) = 0;
    // A push button clicked (or Enter on it); `name` is its layout name.
    virtual void ButtonClicked(std::string_view name) = 0;
};

// What the panel has the window show.
class ControlView {
  public:
    virtual ~ControlView() = default;

    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetStatusLine(const std::string& text) = 0;

    virtual void SetSliderRange(int sliderId, int minimum, int maximum) = 0;
    virtual void SetSliderPosition(int sliderId, int position) = 0;
    virtual int SliderPosition(int sliderId) const = 0;
    virtual int SliderMaximum(int sliderId) const = 0;

    virtual void SetText(int editId, const std::string& text) = 0;
    virtual std::string Text(int editId) const = 0;

    virtual void SetChecked(int boxId, bool checked) = 0;
    virtual bool Checked(int boxId) const = 0;

    virtual void SetListEntries(int listId, std::span<const std::string> entries) = 0;
    virtual void Select(int listId, int index) = 0;
    virtual int Selection(int listId) const = 0;

    // The text shown when the pointer rests on the control; empty for none.
    virtual void SetToolTip(int id, const std::string& text) = 0;

    // A slider's enabling covers only the slider; the panel enables its partner edit itself.
    virtual void SetEnabled(int id, bool enabled) = 0;
    virtual bool Enabled(int id) const = 0;

    // The owner of the message boxes and file dialogs the panel opens through the seams.
    virtual MessageOwner Owner() = 0;
    // While busy: the wait cursor, no user input reaches the panel, the window keeps painting
    // through SleepMs, and a message box or question still takes its click. Nested calls count.
    virtual void SetBusy(bool busy) = 0;
    // Runs `task` after the current action has returned to the event loop.
    virtual void Post(std::function<void()> task) = 0;
    // Runs `task` from the event loop every `periodMs` of real time until the next call; an
    // empty task stops it. Nested event loops (a message box's, a pause's) may run it too.
    virtual void Repeat(unsigned periodMs, std::function<void()> task) = 0;
};

}  // namespace t9l53
