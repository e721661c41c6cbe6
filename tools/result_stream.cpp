#include "result_stream.h"

#include <unistd.h>

namespace t9l53 {
namespace {

std::FILE*& Results() {
    static std::FILE* results = stdout;
    return results;
}

}  // namespace

void SeparateResults() {
    std::fflush(stdout);
    const int copy = dup(STDOUT_FILENO);
    std::FILE* results = copy >= 0 ? fdopen(copy, "w") : nullptr;
    if (results == nullptr) {
        return;  // keep everything on standard output rather than lose results
    }
    Results() = results;
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

std::FILE* ResultStream() {
    return Results();
}

}  // namespace t9l53
