// The adapter lock: one holder at a time among processes, the holder named to the others, and
// a lock folder nobody else can have planted.
#include "process_lock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace t9l53 {
namespace {

// What a second process finds when it tries the lock: 0 taken, 1 busy naming `pid`, 2 else.
int TryInAnotherProcess(const std::string& name, pid_t pid) {
    const pid_t child = fork();
    if (child == 0) {
        ProcessLock lock;
        const ProcessLock::Attempt attempt = lock.TryTake(name);
        _exit(attempt == ProcessLock::Attempt::Taken                             ? 0
              : attempt == ProcessLock::Attempt::Busy && lock.HolderPid() == pid ? 1
                                                                                 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProcessLockTest, OneHolderAtATimeAndTheOthersLearnItsPid) {
    ProcessLock lock;
    ASSERT_EQ(lock.TryTake("adapter-test"), ProcessLock::Attempt::Taken);
    EXPECT_TRUE(lock.Held());
    EXPECT_EQ(TryInAnotherProcess("adapter-test", getpid()), 1);
    EXPECT_EQ(TryInAnotherProcess("adapter-other", getpid()), 0) << "another adapter is free";
    lock.Release();
    EXPECT_EQ(TryInAnotherProcess("adapter-test", getpid()), 0);
}

TEST(ProcessLockTest, TheFolderIsTheRuntimeFoldersAndPrivate) {
    const std::string runtime = getenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(LockFolder(), runtime + "/t9l53");
    struct stat status {};
    ASSERT_EQ(stat(LockFolder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // A "folder" that is a link someone planted is not used.
    const std::string planted = runtime + "/planted";
    std::filesystem::create_directory(planted);
    setenv("XDG_RUNTIME_DIR", planted.c_str(), 1);
    std::filesystem::create_directory_symlink(runtime, planted + "/t9l53");
    EXPECT_EQ(LockFolder(), "");
    ProcessLock lock;
    EXPECT_EQ(lock.TryTake("adapter-test"), ProcessLock::Attempt::Failed);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

}  // namespace
}  // namespace t9l53
