#include <QApplication>

#include "busy_sequence.h"
#include "message_box.h"
#include "qt_file_dialog.h"
#include "quorin_gui_app.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    t9l53::InstallMessageBoxes();
    t9l53::InstallQtFileDialog();
    t9l53::InstallResponsiveSleep();
    t9l53::CquoringuiT9L53App program;
    program.InitInstance();
    return 0;
}
