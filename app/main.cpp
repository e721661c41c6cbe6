#include <QApplication>

#include "message_box.h"
#include "quorin_gui_app.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    t9l53::InstallMessageBoxes();
    t9l53::CquoringuiT9L53App program;
    program.InitInstance();
    return 0;
}
