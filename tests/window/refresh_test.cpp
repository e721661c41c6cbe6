// Setting the window from the table: at start-up and on the later refreshes.
#include <algorithm>
#include <array>
#include <bitset>

#include "hex_text.h"
#include "panel_fixture.h"

namespace t9l53::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RefreshTest : public PanelFixture {
  protected:
    void Start(const CameraValues& cameraValues = {}) { OpenPanelOnCamera({}, cameraValues); }
    std::string SelectedText(int listId) const {
        const int index = view_->Selection(listId);
        return index < 0 ? std::string() : view_->Entries(listId)[static_cast<std::size_t>(index)];
    }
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
    ShowPanel();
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
            EXPECT_EQ(view_->SliderPosition(binding.sliderId), position)
                << binding.group << ": " << binding.label;
            EXPECT_EQ(view_->Text(binding.editId),
                      Hex(static_cast<unsigned>(position), binding.nineBit ? 3 : 2))
                << binding.group << ": " << binding.label;
        }
        for (const ValueDisplay& display : kValueDisplays) {
            EXPECT_EQ(view_->Text(display.id), Hex(table.Value(display.row)))
                << "display " << display.id;
        }
        for (const BitCheckBox& box : kBitCheckBoxes) {
            EXPECT_EQ(view_->Checked(box.id), Bit(table.Value(box.row), box.bit) != box.inverted)
                << "check box " << box.id;
        }
        for (const ModeBox& box : kModeBoxes) {
            EXPECT_EQ(view_->Checked(box.id),
                      Bit(table.Value(box.row), box.bit) == box.checkedWhenSet)
                << "mode box " << box.id;
        }
        for (const ListBinding& list : kListBindings) {
            // A value past the list's texts selects nothing.
            const int value = table.Value(list.row);
            EXPECT_EQ(view_->Selection(list.id),
                      value < static_cast<int>(list.texts.size()) ? value : -1)
                << "list " << list.id;
        }
        for (const MatrixEdit& edit : kMatrixEdits) {
            EXPECT_EQ(view_->Text(edit.id), Hex(table.Value(edit.row)))
                << "matrix edit " << edit.id;
        }
    }
}

TEST_F(RefreshTest, CameraValueAboveMaximumIsWrittenClampedOnceAtFirstShow) {
    Start({{0x03, 0x20}});  // Gamma1, maximum 0x11
    EXPECT_EQ(panel_->Table().Value(Gamma1), 0x20);
    ClearTrace();
    ShowPanel();
    panel_->DrawAllSliders();
    EXPECT_THAT(Trace(), ElementsAre("W 70 30 03 11"));
    EXPECT_EQ(view_->SliderPosition(1007), 0x11);
    EXPECT_EQ(view_->Text(1012), "0x11");
}

TEST_F(RefreshTest, NothingIsWrittenWhenEveryValueIsInRange) {
    Start();
    ClearTrace();
    ShowPanel();
    panel_->RefreshControls(RefreshMode::Quick);
    EXPECT_THAT(Trace(), IsEmpty());
}

TEST_F(RefreshTest, ShutterValueOutsideTheListSelectsNothing) {
    Start({{0x12, 0x30}});
    EXPECT_EQ(static_cast<int>(view_->Entries(kShutterList).size()), 38);
    EXPECT_EQ(view_->Selection(kShutterList), -1);
    EXPECT_EQ(view_->Text(1159), "0x30");
}

TEST_F(RefreshTest, ListsAreFilledOnceAndSelectTheRowValue) {
    Start({{0x12, 0x05}, {0x13, 0x02}});
    EXPECT_EQ(SelectedText(kShutterList), "1/60");
    EXPECT_EQ(SelectedText(kAntiFlickerList), "1/60");
    EXPECT_EQ(view_->Text(1150), "0x02");
    panel_->RefreshControls(RefreshMode::Reload);
    EXPECT_EQ(static_cast<int>(view_->Entries(kShutterList).size()), 38);
    EXPECT_EQ(static_cast<int>(view_->Entries(kAntiFlickerList).size()), 7);
    EXPECT_EQ(static_cast<int>(view_->Entries(kMaintenanceList).size()), 11);
    EXPECT_EQ(view_->Selection(kMaintenanceList), 0);
}

TEST_F(RefreshTest, GainRowsCombineIntoNineBitPosition) {
    Start({{0x23, 0x01}, {0x22, 0x20}, {0x25, 0x03}});  // high 0x03: only bit 0 counts
    EXPECT_EQ(view_->SliderPosition(1104), 0x120);
    EXPECT_EQ(view_->Text(1023), "0x120");
    EXPECT_EQ(view_->SliderPosition(1105), 0x100 | panel_->Table().Value(GreenGainLow));
}

TEST_F(RefreshTest, QuickDoesNotReadTheSerialNumberAndReloadDoes) {
    Start();
    ShowPanel();
    ClearTrace();
    panel_->RefreshControls(RefreshMode::Quick);
    EXPECT_THAT(Trace(), IsEmpty());
    panel_->RefreshControls(RefreshMode::Reload);
    ASSERT_EQ(Trace().size(), 1U);
    EXPECT_TRUE(Trace().front().starts_with("R 70 25 : ")) << Trace().front();
}

TEST_F(RefreshTest, ModesSetTheEnabledStates) {
    // Manual exposure with a fixed shutter; manual white balance; manual ratios.
    Start({{0x0F, 0x03}, {0x1A, 0x01}, {0x28, 0x01}});
    EXPECT_FALSE(view_->Checked(kAeAutomaticBox));
    EXPECT_TRUE(view_->Checked(kAeFixedBox));
    EXPECT_TRUE(view_->Enabled(kShutterList));
    EXPECT_FALSE(view_->Enabled(kExposureSlider));
    EXPECT_TRUE(view_->Enabled(kGainSlider));
    EXPECT_FALSE(view_->Enabled(1088));  // Target edit
    EXPECT_TRUE(view_->Enabled(1104));   // Red Gain
    EXPECT_FALSE(view_->Enabled(1065));  // AWB Speed
    EXPECT_TRUE(view_->Enabled(1110));   // Red / Green
}

TEST_F(RefreshTest, AutomaticModesAtBuiltInValues) {
    Start();
    EXPECT_TRUE(view_->Checked(kAeAutomaticBox));
    EXPECT_FALSE(view_->Enabled(kAeFixedBox));
    EXPECT_FALSE(view_->Enabled(kShutterList));
    EXPECT_FALSE(view_->Enabled(kExposureSlider));
    EXPECT_FALSE(view_->Enabled(1095));  // Gain edit
    EXPECT_TRUE(view_->Enabled(1024));
    EXPECT_FALSE(view_->Enabled(1023));  // Red Gain edit
    EXPECT_TRUE(view_->Enabled(1066));
    EXPECT_EQ(view_->Text(kRegisterField), "0x00");
    EXPECT_EQ(view_->Text(kDataField), "0x00");
}

TEST_F(RefreshTest, MatrixEditsShowTheirRows) {
    Start({{0x2C, 0x9A}});
    EXPECT_EQ(view_->Text(1071), "0x9A");  // ColorMatrixRR
    EXPECT_EQ(view_->Text(1148), "0x00");
}

}  // namespace
}  // namespace t9l53::testing
