// usleep for the programs the emulator serves. umockdev's preload calls usleep(0) after every
// forwarded call; glibc turns that into a zero-length timer sleep, which on a virtual machine
// arms and fires a timer and gives the CPU away, a dozen times per emulated register access.
// Sleeping for no time is doing nothing: only that case changes; any other length sleeps as
// glibc's usleep does (nanosleep, interrupted by a signal with EINTR).
//
// Built twice: as a library t9l53-emulate puts in its command's LD_PRELOAD, and into the
// programs that host the emulator themselves, which export it so the preload binds to it.
#include <time.h>
#include <unistd.h>

extern "C" int usleep(useconds_t microseconds) {
    if (microseconds == 0) {
        return 0;
    }
    const timespec length{static_cast<time_t>(microseconds / 1000000),
                          static_cast<long>(microseconds % 1000000) * 1000};
    return nanosleep(&length, nullptr);
}
