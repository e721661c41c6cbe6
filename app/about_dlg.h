#pragma once

#include <QDialog>

namespace t9l53 {

// The About box: icon, program name, version, OK.
class CAboutDlg : public QDialog {
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace t9l53
