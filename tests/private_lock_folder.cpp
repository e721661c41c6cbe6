// Every test process gets a lock folder of its own in place of the machine's, made before the
// first test and removed at exit: tests that run side by side on fake adapters of their own must
// not wait for each other's adapter lock. A test in an emulated machine (UMOCKDEV_DIR) takes the
// testbed's folder instead, as the programs it runs there do, so that they meet on one lock.
#ifndef _WIN32
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "process_lock.h"

namespace {

struct PrivateLockFolder {
    PrivateLockFolder() {
        const std::string pattern =
            (std::filesystem::temp_directory_path() / "t9l53-lock-XXXXXX").string();
        std::string name = pattern;
        if (mkdtemp(name.data()) != nullptr) {
            folder = name;
            t9l53::SetMachineLockFolder(folder);
        }
    }
    ~PrivateLockFolder() {
        std::error_code ignored;
        if (!folder.empty()) {
            std::filesystem::remove_all(folder, ignored);
        }
    }
    std::string folder;
};

const PrivateLockFolder privateLockFolder;

}  // namespace
#endif
