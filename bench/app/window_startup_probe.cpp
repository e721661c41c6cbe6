// Starts a window and reports how long after process start it was first exposed, and the
// process's peak memory. "program": the control dialog with its whole start-up (connection,
// probe, full read, refresh); "bare": an empty Qt dialog of the same size.
// T9L53_BENCH_START_NS (wall-clock nanoseconds taken just before exec) marks process start.
#include <sys/resource.h>

#include <QApplication>
#include <QDialog>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "camera_link.h"
#include "control_panel.h"
#include "quorin_gui_dlg.h"

namespace {

void WaitUntilExposed(QWidget& window) {
    window.show();
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const bool program = argc > 1 && std::strcmp(argv[1], "program") == 0;
    t9l53::Camera camera = t9l53::ProgramCamera();
    std::unique_ptr<QDialog> window;
    std::unique_ptr<t9l53::ControlPanel> panel;
    if (program) {
        auto dialog = std::make_unique<t9l53::CquoringuiT9L53Dlg>();
        panel = std::make_unique<t9l53::ControlPanel>(camera, *dialog);
        dialog->Attach(*panel);
        panel->Initialise();
        window = std::move(dialog);
    } else {
        window = std::make_unique<QDialog>();
        window->setFixedSize(t9l53::CquoringuiT9L53Dlg().size());
    }
    WaitUntilExposed(*window);
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const char* start = std::getenv("T9L53_BENCH_START_NS");
    const double shownMs = start ? static_cast<double>(now - std::atoll(start)) / 1e6 : -1.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s shown_ms=%.1f peak_rss_kb=%ld\n", program ? "program" : "bare", shownMs,
                usage.ru_maxrss);
    window.reset();
    panel.reset();
    if (program) {
        t9l53::CloseLink();
    }
    return 0;
}
