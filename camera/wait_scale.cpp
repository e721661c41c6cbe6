#include "wait_scale.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "seams.h"

namespace t9l53 {

std::optional<double> ParseWaitScale(const char* text) {
    if (text == nullptr) {
        return 1.0;
    }
    const std::string value = text;
    if (value.empty() || value.find_first_not_of("0123456789.") != std::string::npos) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double scale = std::strtod(value.c_str(), &end);
    if (end != value.c_str() + value.size() || !(scale >= 0.0 && scale <= kLargestWaitScale)) {
        return std::nullopt;
    }
    return scale;
}

unsigned ScaleWait(unsigned milliseconds, double scale) {
    return static_cast<unsigned>(std::lround(milliseconds * scale));
}

void InstallScaledSleep(double scale) {
    SetSleepFunction([scale](unsigned milliseconds) {
        const unsigned scaled = ScaleWait(milliseconds, scale);
        if (scaled > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(scaled));
        }
    });
}

}  // namespace t9l53
