// The one error code of the whole process, shared by every handle.
#pragma once

#include <cstdint>

namespace busbridge {

extern std::int16_t LastErrorCode;

// Stores `code` as the process's error code and returns it.
inline std::int16_t SetLastErrorCode(std::int16_t code) {
    LastErrorCode = code;
    return code;
}

}  // namespace busbridge
