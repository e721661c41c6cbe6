#include "parameter_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace t9l53 {
namespace {

std::string ChangeCase(std::string_view text, int (*change)(int)) {
    std::string changed(text);
    std::ranges::transform(changed, changed.begin(),
                           [change](unsigned char c) { return static_cast<char>(change(c)); });
    return changed;
}

TEST(ParameterNames, EveryRowHasItsOwnName) {
    std::set<std::string_view> names;
    for (const ParameterEntry& row : kInitialParameterRows) {
        const std::string_view name = ParameterName(row.id);
        EXPECT_FALSE(name.empty()) << "id " << row.id;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), kParameterCount);
}

TEST(ParameterNames, NamesLeadBackToTheirIdInAnyCase) {
    for (const ParameterEntry& row : kInitialParameterRows) {
        const std::string_view name = ParameterName(row.id);
        EXPECT_EQ(FindParameterByName(name), std::optional<ParameterId>(ParameterId(row.id)))
            << name;
        EXPECT_EQ(FindParameterByName(ChangeCase(name, ::tolower)),
                  std::optional<ParameterId>(ParameterId(row.id)));
        EXPECT_EQ(FindParameterByName(ChangeCase(name, ::toupper)),
                  std::optional<ParameterId>(ParameterId(row.id)));
    }
}

TEST(ParameterNames, NamesMatchTheEnumerators) {
    const std::pair<ParameterId, std::string_view> cases[] = {
        {Brightness, "Brightness"},
        {AeTarget, "AeTarget"},
        {FrameRate, "FrameRate"},
        {CameraType, "CameraType"},
        {RegFC, "RegFC"},
        {RegF8, "RegF8"},
        {FirmwareMajor, "FirmwareMajor"},
        {MaintenanceCommand, "MaintenanceCommand"},
    };
    for (const auto& [id, name] : cases) {
        EXPECT_EQ(ParameterName(id), name);
    }
}

TEST(ParameterNames, UnknownIdsAndNames) {
    EXPECT_EQ(ParameterName(110), "");
    EXPECT_EQ(ParameterName(255), "");
    for (const std::string_view name :
         {"", "Bright", "Brightness ", " Brightness", "Reg50", "0x00"}) {
        EXPECT_EQ(FindParameterByName(name), std::nullopt) << "'" << name << "'";
    }
}

}  // namespace
}  // namespace t9l53
