// A small assertion helper for the test programs of the Windows cross build, where GoogleTest
// is not available: each failed check prints where and what, Summary() prints the tally.
#pragma once

#include <cstdio>
#include <string>
#include <type_traits>

namespace check {

struct Tally {
    int passed = 0;
    int failed = 0;
};

inline Tally& Counts() {
    static Tally tally;
    return tally;
}

template <typename T>
std::string Show(const T& value) {
    if constexpr (std::is_integral_v<T>) {
        return std::to_string(static_cast<long long>(value));
    } else {
        return "\"" + std::string(value) + "\"";
    }
}

inline void Record(bool ok, const std::string& what, const char* file, int line,
                   const std::string& detail) {
    if (ok) {
        ++Counts().passed;
        return;
    }
    ++Counts().failed;
    std::printf("%s:%d: FAILED %s%s\n", file, line, what.c_str(), detail.c_str());
    std::fflush(stdout);
}

template <typename A, typename B>
void Equal(const A& actual, const B& expected, const std::string& what, const char* file,
           int line) {
    bool same;
    if constexpr (std::is_integral_v<A> && std::is_integral_v<B>) {
        same = static_cast<long long>(actual) == static_cast<long long>(expected);
    } else {
        same = std::string(actual) == std::string(expected);
    }
    Record(same, what, file, line, ": got " + Show(actual) + ", want " + Show(expected));
}

// Prints "N passed, N failed" and gives the program's exit status.
inline int Summary() {
    std::printf("%d passed, %d failed\n", Counts().passed, Counts().failed);
    return Counts().failed == 0 && Counts().passed > 0 ? 0 : 1;
}

}  // namespace check

#define CHECK_TRUE(condition, what) ::check::Record((condition), (what), __FILE__, __LINE__, "")
#define CHECK_EQ(actual, expected, what) \
    ::check::Equal((actual), (expected), (what), __FILE__, __LINE__)
