// The adapter table against the kinds: each kind's keyword and names, what each can do, and
// what the title line shows of its speed.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "adapter_backends.h"
#include "link_settings.h"

namespace t9l53 {
namespace {

struct KindRow {
    DongleKind kind;
    const char* keyword;
    const char* displayName;
    bool connects;
    bool reaches;  // has an access
    bool closes;
    bool scans;
};

const KindRow kKinds[] = {
    {I2CKESTRONEL, "I2CKESTRONEL", "Kestronel I2C Dongle", true, true, false, true},
    {I2CBIRD, "I2CBIRD", "I2CBird Dongle", true, true, true, false},
    {I2CFT4222, "I2CFT4222", "I2C FT4442 Dongle", true, true, true, false},
    {I2CKESTRONEL_NG, "I2CKESTRONEL_NG", "Kestronel Next generation I2C Dongle", false, false,
     false, false},
    {I2CDEV, "I2CDEV", "Linux I2C bus", true, true, true, true},
};
static_assert(std::size(kKinds) == kDongleKindCount);

TEST(AdapterTable, EveryKindHasItsRow) {
    ASSERT_EQ(AdapterBackEnds().size(), kDongleKindCount);
    for (const KindRow& expected : kKinds) {
        SCOPED_TRACE(expected.keyword);
        const AdapterBackEnd& row = AdapterBackEndOf(expected.kind);
        EXPECT_EQ(row.kind, expected.kind);
        EXPECT_EQ(row.keyword, expected.keyword);
        EXPECT_EQ(row.displayName, expected.displayName);
        EXPECT_EQ(DongleDisplayName(expected.kind), expected.displayName);
        EXPECT_FALSE(row.described.empty());
        EXPECT_EQ(row.connect != nullptr, expected.connects);
        EXPECT_EQ(row.access != nullptr, expected.reaches);
        EXPECT_EQ(row.close != nullptr, expected.closes);
        EXPECT_EQ(row.scan != nullptr, expected.scans);
        // Its keyword alone selects it.
        LinkSettings settings;
        settings.dongle = expected.kind == I2CBIRD ? I2CDEV : I2CBIRD;
        ApplySettingsLine(std::string("dongle = ") + expected.keyword, settings);
        EXPECT_EQ(settings.dongle, expected.kind);
    }
}

TEST(AdapterTable, ANumberThatIsNoKindCanDoNothing) {
    for (std::int32_t kind : {-1, static_cast<std::int32_t>(kDongleKindCount), 1000}) {
        const AdapterBackEnd& row = AdapterBackEndOf(kind);
        EXPECT_EQ(row.displayName, "");
        EXPECT_EQ(row.connect, nullptr);
        EXPECT_EQ(row.access, nullptr);
        EXPECT_EQ(row.close, nullptr);
        EXPECT_EQ(row.scan, nullptr);
        LinkSettings settings;
        settings.dongle = static_cast<DongleKind>(kind);
        settings.speed = 400000;
        EXPECT_EQ(ShownBusSpeed(settings), 400000);
    }
}

TEST(AdapterTable, TheTitlesSpeed) {
    struct Case {
        DongleKind kind;
        std::int32_t speed;
        std::optional<std::int32_t> shown;
    };
    for (const Case& c : {
             Case{I2CKESTRONEL, 6400, 6400},
             Case{I2CKESTRONEL, 6401, 6300},
             Case{I2CKESTRONEL, 100000, 6300},
             Case{I2CKESTRONEL, -5, -5},
             Case{I2CBIRD, 100000, 100000},
             Case{I2CFT4222, 400000, 400000},
             Case{I2CKESTRONEL_NG, 100000, 100000},
             Case{I2CDEV, 100000, std::nullopt},
         }) {
        SCOPED_TRACE(DongleDisplayName(c.kind));
        LinkSettings settings;
        settings.dongle = c.kind;
        settings.speed = c.speed;
        EXPECT_EQ(ShownBusSpeed(settings), c.shown);
    }
}

}  // namespace
}  // namespace t9l53
