// The adapter lock: one holder at a time among all the machine's programs, whatever their user or
// runtime folder, the holder named to the others; lock files every user can take, and nothing
// planted in the shared folder taken for one.
#include "process_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace t9l53 {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

enum Found { kTaken = 0, kBusyNamingUs = 1, kBusyNamingNobody = 2, kFailed = 3, kNoSetUp = 4 };

// What another process finds when it tries the lock after `setUp` (false: it could not be set up).
int TryInAnotherProcess(
    const std::string& name, const std::function<bool()>& setUp = [] { return true; }) {
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        if (!setUp()) {
            _exit(kNoSetUp);
        }
        ProcessLock lock;
        const ProcessLock::Attempt attempt = lock.TryTake(name);
        _exit(attempt == ProcessLock::Attempt::Taken ? kTaken
              : attempt == ProcessLock::Attempt::Busy
                  ? (lock.HolderPid() == parent ? kBusyNamingUs : kBusyNamingNobody)
                  : kFailed);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool BecomeNobody() {
    return setresgid(kNobody, kNobody, kNobody) == 0 && setresuid(kNobody, kNobody, kNobody) == 0;
}

// A lock folder of this test's own, shared by every user as the machine's is.
class ProcessLockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "t9l53-locks-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder_ = name;
        ASSERT_EQ(chmod(folder_.c_str(), 01777), 0);
        previous_ = SetMachineLockFolder(folder_);
    }
    void TearDown() override {
        SetMachineLockFolder(previous_);
        fs::remove_all(folder_);
    }

    std::string folder_;
    std::string previous_;
};

TEST_F(ProcessLockTest, OneHolderAtATimeAndTheOthersLearnItsPid) {
    ProcessLock lock;
    ASSERT_EQ(lock.TryTake("adapter-test"), ProcessLock::Attempt::Taken);
    EXPECT_TRUE(lock.Held());
    EXPECT_EQ(LockFilePath("adapter-test"), folder_ + "/t9l53-adapter-test.lock");
    EXPECT_EQ(TryInAnotherProcess("adapter-test"), kBusyNamingUs);
    EXPECT_EQ(TryInAnotherProcess("adapter-other"), kTaken) << "another adapter is free";
    lock.Release();
    EXPECT_EQ(TryInAnotherProcess("adapter-test"), kTaken);
}

// The holder's note replaces whatever an earlier holder left, whatever its length.
TEST_F(ProcessLockTest, TheNoteNamesOnlyTheHolderWhateverTheFileHeldBefore) {
    const std::string path = LockFilePath("adapter-test");
    const std::string ours = std::to_string(getpid()) + "\n";
    const std::string earlierNotes[] = {"", "1\n", std::string(ours.size(), '7'),
                                        "123456789012345678901234567890\n"};
    for (const std::string& before : earlierNotes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << before;
        ProcessLock lock;
        ASSERT_EQ(lock.TryTake("adapter-test"), ProcessLock::Attempt::Taken);
        std::ifstream file(path, std::ios::binary);
        const std::string note((std::istreambuf_iterator<char>(file)), {});
        EXPECT_EQ(note, ours) << "before: \"" << before << '"';
        EXPECT_EQ(TryInAnotherProcess("adapter-test"), kBusyNamingUs) << "before: " << before;
    }
}

// Where the lock lives is the machine's, not the session's: a service and a desktop user (their
// own runtime folders, their own users) exclude each other.
TEST_F(ProcessLockTest, NeitherTheRuntimeFolderNorTheUserMakesAnotherLock) {
    const std::string otherRuntime = folder_ + "/other-runtime";
    fs::create_directory(otherRuntime);
    struct Case {
        const char* who;
        std::function<bool()> setUp;
        bool needsRoot;
    };
    const Case cases[] = {
        {"another runtime folder",
         [&] { return setenv("XDG_RUNTIME_DIR", otherRuntime.c_str(), 1) == 0; }, false},
        {"no runtime folder", [] { return unsetenv("XDG_RUNTIME_DIR") == 0; }, false},
        {"another user", BecomeNobody, true},
    };
    ProcessLock lock;
    ASSERT_EQ(lock.TryTake("adapter-test"), ProcessLock::Attempt::Taken);
    for (const Case& c : cases) {
        if (c.needsRoot && geteuid() != 0) {
            continue;
        }
        EXPECT_EQ(TryInAnotherProcess("adapter-test", c.setUp), kBusyNamingUs) << c.who;
    }
    lock.Release();
    for (const Case& c : cases) {
        if (c.needsRoot && geteuid() != 0) {
            continue;
        }
        EXPECT_EQ(TryInAnotherProcess("adapter-test", c.setUp), kTaken) << c.who;
    }
}

TEST_F(ProcessLockTest, ALockFileIsOpenToEveryUserWhateverTheUmask) {
    const mode_t previous = umask(077);
    ProcessLock lock;
    ASSERT_EQ(lock.TryTake("adapter-test"), ProcessLock::Attempt::Taken);
    umask(previous);
    struct stat status {};
    ASSERT_EQ(stat(LockFilePath("adapter-test").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0666u);
    if (geteuid() == 0) {
        lock.Release();
        EXPECT_EQ(TryInAnotherProcess("adapter-test", BecomeNobody), kTaken);
    }
}

// A lock file another user made without write access for the others (an older program, a
// careful administrator) still excludes: it is taken through a read-only descriptor.
TEST_F(ProcessLockTest, AnotherUsersReadOnlyLockFileStillExcludes) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to stand for two users";
    }
    const std::string path = LockFilePath("adapter-test");
    const int made = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    ASSERT_GE(made, 0);
    close(made);
    ProcessLock lock;
    ASSERT_EQ(lock.TryTake("adapter-test"), ProcessLock::Attempt::Taken);
    EXPECT_EQ(TryInAnotherProcess("adapter-test", BecomeNobody), kBusyNamingUs);
    lock.Release();
    EXPECT_EQ(TryInAnotherProcess("adapter-test", BecomeNobody), kTaken);
}

// Whatever someone planted under a lock file's name in the shared folder is left alone: a link
// is not followed (its target stays as it was), a pipe is not waited on.
TEST_F(ProcessLockTest, NothingPlantedUnderALockFilesNameIsTaken) {
    const std::string target = folder_ + "/precious";
    {
        const int file = open(target.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(file, 0);
        ASSERT_EQ(write(file, "keep", 4), 4);
        close(file);
    }
    fs::create_symlink(target, LockFilePath("adapter-link"));
    ASSERT_EQ(mkfifo(LockFilePath("adapter-pipe").c_str(), 0666), 0);
    fs::create_directory(LockFilePath("adapter-folder"));
    for (const char* name : {"adapter-link", "adapter-pipe", "adapter-folder"}) {
        ProcessLock lock;
        EXPECT_EQ(lock.TryTake(name), ProcessLock::Attempt::Failed) << name;
        EXPECT_FALSE(lock.Held()) << name;
    }
    EXPECT_EQ(fs::file_size(target), 4u);
}

// A program in an emulated machine takes the testbed's lock folder: the programs of one emulation
// meet there, and another emulation's (with an adapter of its own) are not excluded.
TEST_F(ProcessLockTest, AnEmulatedMachineHasItsOwnLockFolder) {
    const std::string testbed = folder_ + "/testbed";
    const std::string otherTestbed = folder_ + "/other-testbed";
    fs::create_directory(testbed);
    fs::create_directory(otherTestbed);
    ASSERT_EQ(setenv("UMOCKDEV_DIR", testbed.c_str(), 1), 0);
    EXPECT_EQ(LockFolder(), testbed + "/run/lock");
    struct stat status {};
    ASSERT_EQ(stat(LockFolder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 01777u);

    ProcessLock lock;
    ASSERT_EQ(lock.TryTake("adapter-test"), ProcessLock::Attempt::Taken);
    EXPECT_EQ(TryInAnotherProcess("adapter-test"), kBusyNamingUs);
    EXPECT_EQ(
        TryInAnotherProcess("adapter-test",
                            [&] { return setenv("UMOCKDEV_DIR", otherTestbed.c_str(), 1) == 0; }),
        kTaken);
    EXPECT_EQ(TryInAnotherProcess("adapter-test", [] { return unsetenv("UMOCKDEV_DIR") == 0; }),
              kTaken)
        << "the machine's own folder is another";
    unsetenv("UMOCKDEV_DIR");
    EXPECT_EQ(LockFolder(), folder_);
}

}  // namespace
}  // namespace t9l53
