// The module's exception classes (t9l53.Error and those under it) and the translation of the
// C++ failures (script_errors.h) into them, with their attributes.
#pragma once

#include <pybind11/pybind11.h>

namespace t9l53::script {

void RegisterErrors(pybind11::module_& module);

}  // namespace t9l53::script
