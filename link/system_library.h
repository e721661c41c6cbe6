// Loading outside libraries by bare name, from the system's library search path only.
#pragma once

namespace t9l53 {

// Loads the library `bareName` ("libft4222.so"). A name holding a path separator is refused,
// so nothing is ever loaded from the working directory or another chosen folder: a bare name
// is looked up only along LD_LIBRARY_PATH, the ld.so cache and the system's library folders.
// Returns null when the library is refused or cannot be loaded.
void* LoadSystemLibrary(const char* bareName);
void UnloadSystemLibrary(void* library);
// The address of `name` in `library`, or null.
void* LookUpSymbol(void* library, const char* name);

// Stores the looked-up address in a function pointer of the right type.
template <typename Function>
bool BindSymbol(void* library, const char* name, Function*& slot) {
    slot = reinterpret_cast<Function*>(LookUpSymbol(library, name));
    return slot != nullptr;
}

}  // namespace t9l53
