// The enumerator names of the parameter identifiers, for tools and messages that name a row.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "camera_parameter_table.h"

namespace t9l53 {

// The enumerator name of an identifier ("Brightness" for 17); "" for an identifier without one.
std::string_view ParameterName(std::uint32_t id);

// The identifier whose enumerator name equals `name`, ignoring ASCII case.
std::optional<ParameterId> FindParameterByName(std::string_view name);

}  // namespace t9l53
