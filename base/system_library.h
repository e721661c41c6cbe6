// Binding functions of outside libraries loaded by bare name (see platform.h).
#pragma once

#include "platform.h"

namespace t9l53 {

// Stores the looked-up address in a function pointer of the right type.
template <typename Function>
bool BindSymbol(void* library, const char* name, Function*& slot) {
    slot = reinterpret_cast<Function*>(LookUpSymbol(library, name));
    return slot != nullptr;
}

}  // namespace t9l53
