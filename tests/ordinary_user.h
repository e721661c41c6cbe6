// The test thread standing where an ordinary user stands, for tests of nodes a user may not open.
#pragma once

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>

namespace t9l53::testing {

// While it lives, the calling thread is refused what an ordinary user is refused: as root it
// loses the privilege to override file permissions (so open(2) follows the node's mode) and its
// real user becomes nobody (access(2) checks the real user, and a real root passes it on any
// mode). Raw system calls change this thread only: an emulator serving on another thread keeps
// its rights. The umockdev testbed's folder is opened to every user, as /dev and /sys are, so that
// the preload finds the emulated nodes for nobody too and their own modes decide. Nothing changes
// for a user who is not root.
class AsOrdinaryUser {
  public:
    AsOrdinaryUser() {
        if (::geteuid() != 0) {
            ready_ = true;
            return;
        }
        const char* testbed = std::getenv("UMOCKDEV_DIR");
        if (testbed != nullptr && ::chmod(testbed, 0755) != 0) {
            return;
        }
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &header_, saved_) != 0) {
            return;
        }
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
            reduced[capability / 32].effective &= ~(1u << (capability % 32));
        }
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
        realUserChanged_ = dropped_ && ::syscall(SYS_setresuid, kNobody, -1, -1) == 0;
        ready_ = realUserChanged_;
    }
    ~AsOrdinaryUser() {
        if (realUserChanged_) {
            ::syscall(SYS_setresuid, 0, -1, -1);
        }
        if (dropped_) {
            ::syscall(SYS_capset, &header_, saved_);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

    // False when root could not give up its rights: a test that goes on would prove nothing.
    bool Ready() const { return ready_; }

  private:
    static constexpr long kNobody = 65534;
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
    bool realUserChanged_ = false;
    bool ready_ = false;
};

}  // namespace t9l53::testing
