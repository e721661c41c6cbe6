#include "maintenance_names.h"

#include <gtest/gtest.h>

namespace t9l53 {
namespace {

TEST(MaintenanceNames, EachNameGivesItsCode) {
    const std::pair<std::string_view, CameraCommand> cases[] = {
        {"store", StoreCurrentSettings},
        {"recover-factory", RecoverFactorySettings},
        {"recover-calibration", RecoverCalibration},
        {"recover-all", RecoverAllFactoryDefaults},
        {"restart-current", RestartWithCurrentSettings},
        {"restart-stored", RestartWithStoredSettings},
        {"restart-factory", RestartWithFactorySettings},
        {"restart-defaults", RestartWithFactoryDefaults},
        {"reboot", Reboot},
        {"bootloader", BootIntoBootloader},
        {"reset", ResetRegisters},
    };
    for (const auto& [name, code] : cases) {
        const MaintenanceAction* action = FindMaintenanceCommand(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->code, code) << name;
    }
    EXPECT_EQ(MaintenanceCommandNames().size(), std::size(cases));
}

TEST(MaintenanceNames, TheWindowsWaitsComeWithTheCommand) {
    EXPECT_EQ(FindMaintenanceCommand("reboot")->waitAfterWriteMs, 2000u);
    EXPECT_TRUE(FindMaintenanceCommand("reboot")->rereadParameters);
    EXPECT_EQ(FindMaintenanceCommand("restart-current")->finalWaitMs, 1000u);
    EXPECT_FALSE(FindMaintenanceCommand("restart-current")->rereadParameters);
    EXPECT_EQ(FindMaintenanceCommand("reset")->waitAfterWriteMs, 1000u);
    EXPECT_FALSE(FindMaintenanceCommand("store")->rereadParameters);
}

TEST(MaintenanceNames, OtherNamesAreUnknown) {
    for (const std::string_view name :
         {"", "Store", "STORE", "reboot ", "save", "reset-registers"}) {
        EXPECT_EQ(FindMaintenanceCommand(name), nullptr) << "'" << name << "'";
    }
}

}  // namespace
}  // namespace t9l53
