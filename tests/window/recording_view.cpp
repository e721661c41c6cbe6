#include "recording_view.h"

#include <algorithm>
#include <utility>

#include "window_layout.h"

namespace t9l53::testing {
namespace {

std::string Joined(std::span<const std::string> entries) {
    std::string text;
    for (const std::string& entry : entries) {
        text += (text.empty() ? "" : "|") + entry;
    }
    return text;
}

}  // namespace

RecordingView::RecordingView() {
    for (const LayoutItem& item : WindowLayout()) {
        if (item.id == 0) {
            continue;
        }
        switch (item.kind) {
            case ControlKind::Slider:
                sliders_[item.id] = {};
                break;
            case ControlKind::HexEdit:
            case ControlKind::DigitEdit:
                textLimits_[item.id] = TextLimit(item);
                texts_[item.id] = "";
                break;
            case ControlKind::ValueDisplay:
            case ControlKind::InfoField:
                enabled_[item.id] = false;  // shown, never entered
                texts_[item.id] = "";
                break;
            case ControlKind::SerialField:
                texts_[item.id] = "";
                break;
            case ControlKind::CheckBox:
                checked_[item.id] = false;
                break;
            case ControlKind::DropDownList:
                entries_[item.id] = {};
                selections_[item.id] = -1;
                break;
            default:
                break;
        }
    }
}

void RecordingView::Record(std::string call) {
    calls_.push_back(std::move(call));
}

void RecordingView::SetTitle(const std::string& title) {
    title_ = title;
    Record("SetTitle " + title);
}

void RecordingView::SetStatusLine(const std::string& text) {
    statusLine_ = text;
    Record("SetStatusLine " + text);
}

void RecordingView::SetSliderRange(int sliderId, int minimum, int maximum) {
    Slider& slider = sliders_.at(sliderId);
    slider.minimum = minimum;
    slider.maximum = std::max(minimum, maximum);
    slider.position = std::clamp(slider.position, slider.minimum, slider.maximum);
    Record("SetSliderRange " + std::to_string(sliderId) + " " + std::to_string(minimum) + " " +
           std::to_string(maximum));
}

void RecordingView::SetSliderPosition(int sliderId, int position) {
    Slider& slider = sliders_.at(sliderId);
    slider.position = std::clamp(position, slider.minimum, slider.maximum);
    Record("SetSliderPosition " + std::to_string(sliderId) + " " + std::to_string(position));
}

int RecordingView::SliderPosition(int sliderId) const {
    return sliders_.at(sliderId).position;
}

int RecordingView::SliderMaximum(int sliderId) const {
    return sliders_.at(sliderId).maximum;
}

int RecordingView::SliderMinimum(int sliderId) const {
    return sliders_.at(sliderId).minimum;
}

void RecordingView::SetText(int editId, const std::string& text) {
    texts_.at(editId) = text;
    Record("SetText " + std::to_string(editId) + " " + text);
}

std::string RecordingView::Text(int editId) const {
    return texts_.at(editId);
}

void RecordingView::SetChecked(int boxId, bool checked) {
    checked_.at(boxId) = checked;
    Record("SetChecked " + std::to_string(boxId) + " " + (checked ? "1" : "0"));
}

bool RecordingView::Checked(int boxId) const {
    return checked_.at(boxId);
}

void RecordingView::SetListEntries(int listId, std::span<const std::string> entries) {
    entries_.at(listId).assign(entries.begin(), entries.end());
    selections_[listId] = entries.empty() ? -1 : 0;
    Record("SetListEntries " + std::to_string(listId) + " " + Joined(entries));
}

void RecordingView::Select(int listId, int index) {
    const int size = static_cast<int>(entries_.at(listId).size());
    selections_[listId] = index >= 0 && index < size ? index : -1;
    Record("Select " + std::to_string(listId) + " " + std::to_string(index));
}

int RecordingView::Selection(int listId) const {
    return selections_.at(listId);
}

const std::vector<std::string>& RecordingView::Entries(int listId) const {
    return entries_.at(listId);
}

void RecordingView::SetToolTip(int id, const std::string& text) {
    toolTips_[id] = text;
    Record("SetToolTip " + std::to_string(id) + " " + text);
}

std::string RecordingView::ToolTip(int id) const {
    const auto found = toolTips_.find(id);
    return found == toolTips_.end() ? std::string() : found->second;
}

void RecordingView::SetEnabled(int id, bool enabled) {
    enabled_[id] = enabled;
    Record("SetEnabled " + std::to_string(id) + " " + (enabled ? "1" : "0"));
}

bool RecordingView::Enabled(int id) const {
    const auto found = enabled_.find(id);
    return found == enabled_.end() || found->second;
}

void RecordingView::SetBusy(bool busy) {
    if (busy && busyDepth_++ == 0) {
        ++busyTimes_;
    } else if (!busy && busyDepth_ > 0) {
        --busyDepth_;
    }
    Record(busy ? "SetBusy 1" : "SetBusy 0");
}

void RecordingView::Post(std::function<void()> task) {
    posted_.push_back(std::move(task));
    Record("Post");
}

void RecordingView::Repeat(unsigned periodMs, std::function<void()> task) {
    repeatPeriodMs_ = periodMs;
    repeated_ = std::move(task);
    Record("Repeat " + std::to_string(repeated_ ? periodMs : 0));
}

bool RecordingView::RunRepeated() {
    if (!repeated_) {
        return false;
    }
    // The task may stop or replace itself.
    const std::function<void()> task = repeated_;
    task();
    return true;
}

int RecordingView::RunPosted() {
    int ran = 0;
    while (!posted_.empty()) {
        const std::function<void()> task = std::move(posted_.front());
        posted_.pop_front();
        task();
        ++ran;
    }
    return ran;
}

void RecordingView::Show() {
    if (events_ != nullptr) {
        events_->Shown();
    }
}

bool RecordingView::MoveSlider(int sliderId, int position) {
    Slider& slider = sliders_.at(sliderId);
    const int moved = std::clamp(position, slider.minimum, slider.maximum);
    if (!Attached() || moved == slider.position) {
        return false;
    }
    slider.position = moved;
    events_->SliderMoved(sliderId, moved);
    return true;
}

bool RecordingView::Type(int editId, const std::string& text) {
    if (!Attached()) {
        return false;
    }
    const int limit = textLimits_.at(editId);
    bool typed = false;
    for (const char character : text) {
        std::string& held = texts_.at(editId);
        if (limit > 0 && static_cast<int>(held.size()) >= limit) {
            break;
        }
        held += character;
        typed = true;
        events_->EditChanged(editId, std::string(held));
    }
    return typed;
}

bool RecordingView::Retype(int editId, const std::string& text) {
    if (!Attached()) {
        return false;
    }
    if (!texts_.at(editId).empty()) {
        texts_.at(editId).clear();
        events_->EditChanged(editId, "");
    }
    Type(editId, text);
    return true;
}

bool RecordingView::Replace(int editId, const std::string& text) {
    if (!Attached() || texts_.at(editId) == text) {
        return false;
    }
    texts_.at(editId) = text;
    events_->EditChanged(editId, text);
    return true;
}

bool RecordingView::Leave(int editId) {
    if (!Attached()) {
        return false;
    }
    events_->EditLeft(editId);
    return true;
}

bool RecordingView::Click(int boxId) {
    if (!Attached()) {
        return false;
    }
    const bool checked = !checked_.at(boxId);
    checked_.at(boxId) = checked;
    events_->BoxClicked(boxId, checked);
    return true;
}

bool RecordingView::Choose(int listId, int index) {
    // -1: the list's selection cleared, as a program can report it.
    if (!Attached() || index < -1 || index >= static_cast<int>(entries_.at(listId).size())) {
        return false;
    }
    selections_[listId] = index;
    events_->EntryChosen(listId, index);
    return true;
}

bool RecordingView::Press(std::string_view buttonName) {
    if (!Attached()) {
        return false;
    }
    events_->ButtonClicked(buttonName);
    return true;
}

}  // namespace t9l53::testing
