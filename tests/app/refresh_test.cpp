// Setting the window from the table: at start-up and on the later refreshes.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <algorithm>
#include <array>
#include <bitset>

#include "dialog_fixture.h"
#include "hex_text.h"

namespace t9l53::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RefreshTest : public DialogFixture {
  protected:
    void Start(const CameraValues& cameraValues = {}) { OpenDialogOnCamera({}, cameraValues); }
};

// Every row a value inside its range, as far as the ranges allow no two rows alike: rows with the
// narrowest range choose first, from the low end or from the high end of their range.
enum class FromEnd { Low, High };
std::array<std::uint8_t, kParameterCount> DistinctValues(const ParameterRows& rows, FromEnd end) {
    std::array<std::size_t, kParameterCount> order{};
    for (std::size_t index = 0; index < order.size(); ++index) {
        order[index] = index;
    }
    std::stable_sort(order.begin(), order.end(), [&rows](std::size_t a, std::size_t b) {
        return rows[a].maximum - rows[a].minimum < rows[b].maximum - rows[b].minimum;
    });
    std::bitset<256> taken;
    std::array<std::uint8_t, kParameterCount> values{};
    for (const std::size_t index : order) {
        const ParameterEntry& row = rows[index];
        int chosen = end == FromEnd::Low ? row.minimum : row.maximum;
        for (int offset = 0; offset <= row.maximum - row.minimum; ++offset) {
            const int value = end == FromEnd::Low ? row.minimum + offset : row.maximum - offset;
            if (!taken[static_cast<std::size_t>(value)]) {
                chosen = value;
                break;
            }
        }
        taken.set(static_cast<std::size_t>(chosen));
        values[index] = static_cast<std::uint8_t>(chosen);
    }
    return values;
}

std::string Hex(unsigned value, int digits = 2) {
    return FormatHex(value, digits);
}

bool Bit(unsigned value, unsigned bit) {
    return ((value >> bit) & 1U) != 0;
}

// The mode boxes: each the state of one bit of its row.
struct ModeBox {
    int id;
    ParameterId row;
    unsigned bit;
    bool checkedWhenSet;
};
constexpr ModeBox kModeBoxes[] = {
    {kAeAutomaticBox, AeMode, 0, false}, {kAeFixedBox, AeMode, 1, true},
    {kWbAutoBox, WbMode, 0, false},      {kRatioAutoBox, RatioMode, 0, false},
    {kWbToggleBox, CcrMode, 1, true},
};

TEST_F(RefreshTest, EveryControlShowsItsOwnRow) {
    Start();
    ShowDialog();
    for (const FromEnd end : {FromEnd::Low, FromEnd::High}) {
        SCOPED_TRACE(end == FromEnd::Low ? "values from the low end" : "values from the high end");
        const auto values = DistinctValues(panel_->Table().Rows(), end);
        for (std::size_t index = 0; index < kParameterCount; ++index) {
            panel_->Table().Store(panel_->Table().Rows()[index].id, values[index]);
        }
        ClearTrace();
        panel_->RefreshControls(RefreshMode::Quick);
        panel_->DrawAllSliders();
        // Every value is inside its range: showing them writes nothing.
        EXPECT_THAT(Writes(), IsEmpty());

        const CameraParameterTable& table = panel_->Table();
        for (const SliderBinding& binding : kSliderBindings) {
            const int position = binding.nineBit ? ((table.Value(binding.highRow) * 256) & 0x1FF) |
                                                       table.Value(binding.row)
                                                 : table.Value(binding.row);
            EXPECT_EQ(dialog_->Slider(binding.sliderId)->value(), position)
                << binding.group << ": " << binding.label;
            EXPECT_EQ(dialog_->Edit(binding.editId)->text().toStdString(),
                      Hex(static_cast<unsigned>(position), binding.nineBit ? 3 : 2))
                << binding.group << ": " << binding.label;
        }
        for (const ValueDisplay& display : kValueDisplays) {
            EXPECT_EQ(dialog_->Edit(display.id)->text().toStdString(),
                      Hex(table.Value(display.row)))
                << "display " << display.id;
        }
        for (const BitCheckBox& box : kBitCheckBoxes) {
            EXPECT_EQ(dialog_->CheckBox(box.id)->isChecked(),
                      Bit(table.Value(box.row), box.bit) != box.inverted)
                << "check box " << box.id;
        }
        for (const ModeBox& box : kModeBoxes) {
            EXPECT_EQ(dialog_->CheckBox(box.id)->isChecked(),
                      Bit(table.Value(box.row), box.bit) == box.checkedWhenSet)
                << "mode box " << box.id;
        }
        for (const ListBinding& list : kListBindings) {
            // A value past the list's texts selects nothing.
            const int value = table.Value(list.row);
            EXPECT_EQ(dialog_->List(list.id)->currentIndex(),
                      value < static_cast<int>(list.texts.size()) ? value : -1)
                << "list " << list.id;
        }
        for (const MatrixEdit& edit : kMatrixEdits) {
            EXPECT_EQ(dialog_->Edit(edit.id)->text().toStdString(), Hex(table.Value(edit.row)))
                << "matrix edit " << edit.id;
        }
    }
}

TEST_F(RefreshTest, CameraValueAboveMaximumIsWrittenClampedOnceAtFirstShow) {
    Start({{0x03, 0x20}});  // Gamma1, maximum 0x11
    EXPECT_EQ(panel_->Table().Value(Gamma1), 0x20);
    ClearTrace();
    ShowDialog();
    panel_->DrawAllSliders();
    EXPECT_THAT(Trace(), ElementsAre("W 70 30 03 11"));
    EXPECT_EQ(dialog_->Slider(1007)->value(), 0x11);
    EXPECT_EQ(dialog_->Edit(1012)->text(), "0x11");
}

TEST_F(RefreshTest, NothingIsWrittenWhenEveryValueIsInRange) {
    Start();
    ClearTrace();
    ShowDialog();
    panel_->RefreshControls(RefreshMode::Quick);
    EXPECT_THAT(Trace(), IsEmpty());
}

TEST_F(RefreshTest, ShutterValueOutsideTheListSelectsNothing) {
    Start({{0x12, 0x30}});
    EXPECT_EQ(dialog_->List(kShutterList)->count(), 38);
    EXPECT_EQ(dialog_->List(kShutterList)->currentIndex(), -1);
    EXPECT_EQ(dialog_->Edit(1159)->text(), "0x30");
}

TEST_F(RefreshTest, ListsAreFilledOnceAndSelectTheRowValue) {
    Start({{0x12, 0x05}, {0x13, 0x02}});
    EXPECT_EQ(dialog_->List(kShutterList)->currentText(), "1/60");
    EXPECT_EQ(dialog_->List(kAntiFlickerList)->currentText(), "1/60");
    EXPECT_EQ(dialog_->Edit(1150)->text(), "0x02");
    panel_->RefreshControls(RefreshMode::Reload);
    EXPECT_EQ(dialog_->List(kShutterList)->count(), 38);
    EXPECT_EQ(dialog_->List(kAntiFlickerList)->count(), 7);
    EXPECT_EQ(dialog_->List(kMaintenanceList)->count(), 11);
    EXPECT_EQ(dialog_->List(kMaintenanceList)->currentIndex(), 0);
}

TEST_F(RefreshTest, GainRowsCombineIntoNineBitPosition) {
    Start({{0x23, 0x01}, {0x22, 0x20}, {0x25, 0x03}});  // high 0x03: only bit 0 counts
    EXPECT_EQ(dialog_->Slider(1104)->value(), 0x120);
    EXPECT_EQ(dialog_->Edit(1023)->text(), "0x120");
    EXPECT_EQ(dialog_->Slider(1105)->value(), 0x100 | panel_->Table().Value(GreenGainLow));
}

TEST_F(RefreshTest, QuickDoesNotReadTheSerialNumberAndReloadDoes) {
    Start();
    ShowDialog();
    ClearTrace();
    panel_->RefreshControls(RefreshMode::Quick);
    EXPECT_THAT(Trace(), IsEmpty());
    panel_->RefreshControls(RefreshMode::Reload);
    ASSERT_EQ(Trace().size(), 1U);
    EXPECT_TRUE(Trace().front().starts_with("R 70 25 : ")) << Trace().front();
}

TEST_F(RefreshTest, BitBoxesFollowTheirBitsWithoutRunningHandlers) {
    Start({{0x3D, 0x86}, {0x02, 0x02}, {0x1A, 0x01}, {0x28, 0x10}});
    QCheckBox* showEdges = dialog_->CheckBox(1117);
    QSignalSpy toggled(showEdges, &QCheckBox::toggled);
    QSignalSpy clicked(showEdges, &QCheckBox::clicked);
    QSignalSpy listChanged(dialog_->List(kShutterList), &QComboBox::currentIndexChanged);
    panel_->Table().Store(EdgeFlags, 0x07);
    panel_->RefreshControls(RefreshMode::Quick);
    EXPECT_EQ(toggled.count(), 0);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(listChanged.count(), 0);
    EXPECT_FALSE(showEdges->isChecked());
    EXPECT_TRUE(dialog_->CheckBox(1116)->isChecked());
    EXPECT_EQ(dialog_->Edit(1153)->text(), "0x07");
    EXPECT_TRUE(dialog_->CheckBox(1021)->isChecked());         // Mirror Horizontal, bit 1
    EXPECT_FALSE(dialog_->CheckBox(1022)->isChecked());        // Mirror Vertical, bit 0
    EXPECT_FALSE(dialog_->CheckBox(kWbAutoBox)->isChecked());  // WbMode bit 0 set: manual
    EXPECT_FALSE(dialog_->CheckBox(1089)->isChecked());        // Normalization: inverted bit 4
}

TEST_F(RefreshTest, ModesSetTheEnabledStates) {
    // Manual exposure with a fixed shutter; manual white balance; manual ratios.
    Start({{0x0F, 0x03}, {0x1A, 0x01}, {0x28, 0x01}});
    EXPECT_FALSE(dialog_->CheckBox(kAeAutomaticBox)->isChecked());
    EXPECT_TRUE(dialog_->CheckBox(kAeFixedBox)->isChecked());
    EXPECT_TRUE(dialog_->List(kShutterList)->isEnabled());
    EXPECT_FALSE(dialog_->Slider(kExposureSlider)->isEnabled());
    EXPECT_TRUE(dialog_->Slider(kGainSlider)->isEnabled());
    EXPECT_FALSE(dialog_->Edit(1088)->isEnabled());    // Target edit
    EXPECT_TRUE(dialog_->Slider(1104)->isEnabled());   // Red Gain
    EXPECT_FALSE(dialog_->Slider(1065)->isEnabled());  // AWB Speed
    EXPECT_TRUE(dialog_->Slider(1110)->isEnabled());   // Red / Green
}

TEST_F(RefreshTest, AutomaticModesAtBuiltInValues) {
    Start();
    EXPECT_TRUE(dialog_->CheckBox(kAeAutomaticBox)->isChecked());
    EXPECT_FALSE(dialog_->CheckBox(kAeFixedBox)->isEnabled());
    EXPECT_FALSE(dialog_->List(kShutterList)->isEnabled());
    EXPECT_FALSE(dialog_->Slider(kExposureSlider)->isEnabled());
    EXPECT_FALSE(dialog_->Edit(1095)->isEnabled());  // Gain edit
    EXPECT_TRUE(dialog_->Slider(1024)->isEnabled());
    EXPECT_FALSE(dialog_->Edit(1023)->isEnabled());  // Red Gain edit
    EXPECT_TRUE(dialog_->Slider(1066)->isEnabled());
    EXPECT_EQ(dialog_->Edit(kRegisterField)->text(), "0x00");
    EXPECT_EQ(dialog_->Edit(kDataField)->text(), "0x00");
}

TEST_F(RefreshTest, MatrixEditsShowTheirRows) {
    Start({{0x2C, 0x9A}});
    EXPECT_EQ(dialog_->Edit(1071)->text(), "0x9A");  // ColorMatrixRR
    EXPECT_EQ(dialog_->Edit(1148)->text(), "0x00");
}

}  // namespace
}  // namespace t9l53::testing
