// A one-line progress bar for the long camera operations, drawn only for a person watching.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace t9l53 {

// True when `stream` is a terminal (a person is watching, not a script or a log file).
bool IsTerminal(std::FILE* stream);

// Ends the line of the bar being drawn, if any, so that a message can start on a fresh line.
void EndProgressLine();

class ProgressBar {
  public:
    // A disabled bar draws nothing at all.
    ProgressBar(std::FILE* out, std::string label, bool enabled);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Redraws the line as "label [####      ] done/total".
    void Show(std::size_t done, std::size_t total);
    // Ends the line so that later messages start on a fresh one (also done on destruction).
    void Finish();

  private:
    std::FILE* out_;
    std::string label_;
    bool enabled_;
    bool drawn_ = false;
};

}  // namespace t9l53
