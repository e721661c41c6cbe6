// The settings lint against the parser: it knows every key the parser knows.
#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "link_settings.h"
#include "settings_lint.h"

namespace t9l53 {
namespace {

using ::testing::HasSubstr;
using ::testing::SizeIs;

bool SameSettings(const LinkSettings& a, const LinkSettings& b) {
    return a.dongle == b.dongle && a.speed == b.speed && a.device == b.device &&
           a.debug == b.debug && a.bus == b.bus;
}

TEST(SettingsLint, KnowsEveryKeyOfTheParser) {
    for (const std::string_view key : SettingsKeyNames()) {
        SCOPED_TRACE(key);
        std::string upper(key);
        std::ranges::transform(upper, upper.begin(),
                               [](char c) { return static_cast<char>(std::toupper(c)); });
        const struct {
            std::string line;
            const char* says;
        } lines[] = {
            {std::string(key) + " = ?\n", "the line is ignored; "},
            {" " + std::string(key) + " = 1\n", "does not begin in the first column"},
            {upper + " = 1\n", "is not in lower case"},
        };
        for (const auto& each : lines) {
            LinkSettings settings;
            const std::vector<SettingsWarning> warnings = LintSettingsText(each.line, settings);
            ASSERT_THAT(warnings, SizeIs(1)) << each.line;
            EXPECT_THAT(warnings[0].text, HasSubstr(each.says));
            EXPECT_TRUE(SameSettings(settings, LinkSettings{}));
        }
    }
}

}  // namespace
}  // namespace t9l53
