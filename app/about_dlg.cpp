#include "about_dlg.h"

#include <QLabel>
#include <QPushButton>

#include "camera_startup.h"
#include "dialog_units.h"
#include "program_icon.h"

namespace t9l53 {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("100"));
    setWindowTitle(QStringLiteral("About"));
    setFont(DialogFont());
    const DialogUnits units(font());
    setFixedSize(units.SizeInPixels(kAboutWindowSize));

    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    icon->setGeometry(units.ToPixels({22, 16, 21, 20}));
    icon->setAccessibleName(QStringLiteral("About: icon"));

    auto* name = new QLabel(QStringLiteral("GUI Control Tool for T9L53"), this);
    name->setGeometry(units.ToPixels({67, 17, 114, 8}));
    name->setAccessibleName(QStringLiteral("About: name"));

    auto* version = new QLabel(QStringLiteral("Version %1").arg(kProgramVersion), this);
    version->setObjectName(QStringLiteral("1001"));
    version->setGeometry(units.ToPixels({67, 28, 114, 8}));
    version->setAccessibleName(QStringLiteral("About: version"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    ok->setGeometry(units.ToPixels({131, 46, 50, 14}));
    ok->setAccessibleName(QStringLiteral("About: OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace t9l53
