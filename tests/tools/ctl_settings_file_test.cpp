// t9l53ctl with a settings "file" that is no file: a pipe nobody writes to, an endless device.
// Each is refused at once with the cause "access denied" instead of holding the tool.
#include <sys/stat.h>

#include <gmock/gmock.h>

#include "ctl_runner.h"

namespace t9l53::test {
namespace {

using CtlSettingsFile = CtlTest;

TEST_F(CtlSettingsFile, APipeOrADeviceIsRefusedBeforeAnyBusAccess) {
    ASSERT_EQ(::mkfifo(Path("fifo.cfg").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", Path("zero.cfg"));
    for (const char* name : {"fifo.cfg", "zero.cfg"}) {
        SCOPED_TRACE(name);
        // Named on the command line: bad input, and nothing is done.
        const CtlOutcome named = Run({"--settings", name, "get", "Brightness"});
        EXPECT_EQ(named.status, 2);
        EXPECT_EQ(named.err, std::string("t9l53ctl: Can't open file ") + name + ", error = 5\n");
        EXPECT_TRUE(named.trace.empty());

        // As settings.cfg in the working folder: reported, and the tool stops before any bus
        // access, since it would otherwise write with settings nobody chose.
        fs::remove(Path("settings.cfg"));
        fs::create_symlink(Path(name), Path("settings.cfg"));
        const CtlOutcome found = Run({"get", "Brightness"});
        EXPECT_EQ(found.status, 2);
        EXPECT_EQ(found.out, "");
        EXPECT_EQ(found.err, "t9l53ctl: Can't open file ./settings.cfg, error = 5\n");
        EXPECT_TRUE(found.trace.empty());
    }
}

}  // namespace
}  // namespace t9l53::test
