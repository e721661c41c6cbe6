// Standard output carries the tool's results only. The adapter libraries print their own
// diagnostics on standard output, so while a command runs those go to standard error and the
// results to a private copy of the original standard output.
#pragma once

#include <cstdio>

namespace t9l53 {

// From now on, standard output is standard error, and ResultStream() is the original output.
void SeparateResults();

// Where results go: the original standard output (stdout before SeparateResults).
std::FILE* ResultStream();

}  // namespace t9l53
