// The value-change path: every slider, edit, check box and list writes its register here.
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <functional>
#include <utility>

#include "hex_text.h"
#include "parameter_reads.h"
#include "quorin_gui_dlg.h"

namespace t9l53 {
namespace {

// The text a slider's partner edit shows for a position.
QString PositionText(const SliderBinding& binding, int position) {
    return QString::fromStdString(
        FormatHex(static_cast<unsigned>(position), binding.nineBit ? 3 : 2));
}

// An edit left with text that did not become its value (an entry cut short, a malformed number,
// a value clamped away) shows the value again: a partner edit its slider's, a matrix edit its
// row's.
class EditLeft : public QObject {
  public:
    EditLeft(QLineEdit* edit, std::function<void()> showValue)
        : QObject(edit), showValue_(std::move(showValue)) {}

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        // A menu or another window taking the focus is not the user moving on.
        if (event->type() != QEvent::FocusOut) {
            return false;
        }
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            showValue_();
        }
        return false;
    }

  private:
    std::function<void()> showValue_;
};

}  // namespace

void CquoringuiT9L53Dlg::ApplyParameter(std::uint32_t id, unsigned newValue) {
    const auto value = static_cast<std::uint8_t>(newValue % 256);
    // Redraws arrive with the cached value: they must cost no bus traffic.
    if (table_.Value(id) == value) {
        return;
    }
    if (value > table_.Maximum(id)) {
        return;
    }
    WriteParameterRow(camera_, id, value);  // a failed write is not retried or reported
    ShowRegisterValue(table_.Register(id), value);
}

void CquoringuiT9L53Dlg::ForceCcrMode(unsigned newValue) {
    const auto value = static_cast<std::uint8_t>(newValue % 256);
    WriteParameterRow(camera_, CcrMode, value);
    ShowRegisterValue(table_.Register(CcrMode), value);
}

void CquoringuiT9L53Dlg::ShowRegisterValue(std::uint8_t registerNumber, std::uint8_t value) {
    Edit(kRegisterField)->setText(QString::fromStdString(FormatHex(registerNumber, 2)));
    Edit(kDataField)->setText(QString::fromStdString(FormatHex(value, 2)));
    ShowValueBits(value);
}

void CquoringuiT9L53Dlg::ShowValueBits(std::uint8_t value) {
    for (std::size_t bit = 0; bit < kValueBitBoxes.size(); ++bit) {
        SetCheckedQuietly(kValueBitBoxes[bit], ((value >> bit) & 1U) != 0);
    }
}

void CquoringuiT9L53Dlg::ShowSliderPosition(const SliderBinding& binding) {
    const QString text = PositionText(binding, Slider(binding.sliderId)->value());
    QLineEdit* edit = Edit(binding.editId);
    if (edit->text() != text) {
        edit->setText(text);
    }
}

void CquoringuiT9L53Dlg::ShowMatrixValue(const MatrixEdit& matrixEdit) {
    const QString text = QString::fromStdString(FormatHex(table_.Value(matrixEdit.row), 2));
    QLineEdit* edit = Edit(matrixEdit.id);
    if (edit->text() != text) {
        // The row holds this value already: showing it writes nothing.
        const MatrixEditsDisarmed showing(*this);
        edit->setText(text);
    }
}

void CquoringuiT9L53Dlg::SliderDrawn(const SliderBinding& binding) {
    const int position = Slider(binding.sliderId)->value();
    Edit(binding.editId)->setText(PositionText(binding, position));
    if (binding.nineBit) {
        ApplyParameter(binding.highRow, static_cast<unsigned>(position / 256));
        ApplyParameter(binding.row, static_cast<unsigned>(position % 256));
    } else {
        ApplyParameter(binding.row, static_cast<unsigned>(position));
    }
}

void CquoringuiT9L53Dlg::PartnerEditChanged(const SliderBinding& binding) {
    const QString text = Edit(binding.editId)->text();
    if (text.size() != binding.TextLength()) {
        return;  // an entry in progress
    }
    const std::optional<unsigned> number = ParseHex(text.toStdString());
    if (!number) {
        return;
    }
    // A new position redraws the slider, which writes; the current one changes nothing.
    QSlider* slider = Slider(binding.sliderId);
    slider->setValue(static_cast<int>(std::min(*number, static_cast<unsigned>(slider->maximum()))));
}

void CquoringuiT9L53Dlg::SetSliderPosition(int sliderId, int position) {
    const SliderBinding* binding = FindSliderBinding(sliderId);
    QSlider* slider = Slider(sliderId);
    if (binding == nullptr || slider == nullptr) {
        return;
    }
    {
        const QSignalBlocker quiet(slider);
        slider->setValue(position);
    }
    if (!shown_) {
        return;
    }
    if (!refreshing_) {
        SliderDrawn(*binding);
        return;
    }
    // A refresh only reads: the edit follows now, a clamped value is written after it.
    ShowSliderPosition(*binding);
    if (DrawWouldChangeRow(*binding) &&
        std::find(pendingDraws_.begin(), pendingDraws_.end(), binding) == pendingDraws_.end()) {
        pendingDraws_.push_back(binding);
    }
}

bool CquoringuiT9L53Dlg::DrawWouldChangeRow(const SliderBinding& binding) const {
    const auto position = static_cast<unsigned>(Slider(binding.sliderId)->value());
    if (binding.nineBit) {
        return table_.Value(binding.highRow) != position / 256 ||
               table_.Value(binding.row) != position % 256;
    }
    return table_.Value(binding.row) != position;
}

void CquoringuiT9L53Dlg::RunPendingDraws() {
    const std::vector<const SliderBinding*> pending = std::move(pendingDraws_);
    pendingDraws_.clear();
    for (const SliderBinding* binding : pending) {
        SliderDrawn(*binding);
    }
}

void CquoringuiT9L53Dlg::DrawAllSliders() {
    for (const SliderBinding& binding : kSliderBindings) {
        SliderDrawn(binding);
    }
}

void CquoringuiT9L53Dlg::ConnectValuePath() {
    for (const SliderBinding& binding : kSliderBindings) {
        Edit(binding.editId)
            ->installEventFilter(new EditLeft(Edit(binding.editId),
                                              [this, &binding] { ShowSliderPosition(binding); }));
        connect(Slider(binding.sliderId), &QSlider::valueChanged, this,
                [this, &binding] { SliderDrawn(binding); });
        connect(Edit(binding.editId), &QLineEdit::textChanged, this,
                [this, &binding] { PartnerEditChanged(binding); });
    }
    for (const MatrixEdit& matrixEdit : kMatrixEdits) {
        Edit(matrixEdit.id)
            ->installEventFilter(new EditLeft(
                Edit(matrixEdit.id), [this, &matrixEdit] { ShowMatrixValue(matrixEdit); }));
    }
}

}  // namespace t9l53
