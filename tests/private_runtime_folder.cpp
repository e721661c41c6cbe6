// Every test process gets a runtime folder of its own (XDG_RUNTIME_DIR), made before the first
// test and removed at exit: the adapter lock lives there, and tests that run side by side on
// emulated adapters of their own must not wait for each other's lock. The programs a test runs
// (t9l53-emulate, t9l53ctl) inherit it, so that they meet on one lock.
#ifndef _WIN32
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct PrivateRuntimeFolder {
    PrivateRuntimeFolder() {
        const std::string pattern =
            (std::filesystem::temp_directory_path() / "t9l53-run-XXXXXX").string();
        std::string name = pattern;
        if (mkdtemp(name.data()) != nullptr) {
            folder = name;
            setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        }
    }
    ~PrivateRuntimeFolder() {
        std::error_code ignored;
        if (!folder.empty()) {
            std::filesystem::remove_all(folder, ignored);
        }
    }
    std::string folder;
};

const PrivateRuntimeFolder privateRuntimeFolder;

}  // namespace
#endif
