/*
 * Wraps dlopen, dlsym and dlclose with checks, so that a refused or failed load can be passed on
 * as null to the other two calls.
 */
#include "system_library.h"

#include <dlfcn.h>

#include <cstring>

namespace t9l53 {

void* LoadSystemLibrary(const char* bareName) {
    if (bareName == nullptr || *bareName == '\0' || std::strpbrk(bareName, "/\\") != nullptr) {
        return nullptr;
    }
    // RTLD_NOW makes unresolved functions fail the load here, not at their first call.
    return dlopen(bareName, RTLD_NOW | RTLD_LOCAL);
}

void UnloadSystemLibrary(void* library) {
    if (library != nullptr) {
        dlclose(library);
    }
}

void* LookUpSymbol(void* library, const char* name) {
    return library != nullptr ? dlsym(library, name) : nullptr;
}

}  // namespace t9l53
