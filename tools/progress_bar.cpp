#include "progress_bar.h"

#include <unistd.h>

#include <utility>

namespace t9l53 {
namespace {

constexpr std::size_t kBarWidth = 32;

// The bar whose line is open; there is one at a time, on the one thread.
ProgressBar* openBar = nullptr;

}  // namespace

void EndProgressLine() {
    if (openBar != nullptr) {
        openBar->Finish();
    }
}

bool IsTerminal(std::FILE* stream) {
    return isatty(fileno(stream)) == 1;
}

ProgressBar::ProgressBar(std::FILE* out, std::string label, bool enabled)
    : out_(out), label_(std::move(label)), enabled_(enabled) {}

ProgressBar::~ProgressBar() {
    Finish();
}

void ProgressBar::Show(std::size_t done, std::size_t total) {
    if (!enabled_ || total == 0) {
        return;
    }
    done = done > total ? total : done;
    const std::size_t filled = done * kBarWidth / total;
    const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, ' ');
    std::fprintf(out_, "\r%s [%s] %zu/%zu", label_.c_str(), bar.c_str(), done, total);
    std::fflush(out_);
    drawn_ = true;
    openBar = this;
}

void ProgressBar::Finish() {
    if (drawn_) {
        std::fputc('\n', out_);
        std::fflush(out_);
        drawn_ = false;
    }
    if (openBar == this) {
        openBar = nullptr;
    }
}

}  // namespace t9l53
