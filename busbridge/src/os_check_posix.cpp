#include "error_table.h"
#include "usb_pipes.h"

namespace busbridge::platform {

// Every POSIX system this builds on can run the library.
std::int16_t CheckOperatingSystem() {
    return kNoError;
}

}  // namespace busbridge::platform
