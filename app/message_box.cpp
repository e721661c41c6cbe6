#include "message_box.h"

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include "seams.h"

namespace t9l53 {

void InstallMessageBoxes() {
    SetMessageFunction([](MessageOwner owner, const std::string& text, const std::string& caption) {
        QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption),
                        QString::fromStdString(text), QMessageBox::Ok,
                        static_cast<QWidget*>(owner));
        box.exec();
    });
    SetQuestionFunction(
        [](MessageOwner owner, const std::string& text, const std::string& caption) {
            QMessageBox box(QMessageBox::Question, QString::fromStdString(caption),
                            QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                            static_cast<QWidget*>(owner));
            box.setDefaultButton(QMessageBox::No);
            return box.exec() == QMessageBox::Yes;
        });
}

}  // namespace t9l53
