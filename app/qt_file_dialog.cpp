#include "qt_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace t9l53 {
namespace {

// Qt's dialogs have no question before a new file is created; ask it ourselves, worded like
// the overwrite question.
bool ConfirmCreate(QWidget* parent, const QString& title, const QString& path) {
    const QString text = QStringLiteral("%1 does not exist.\nDo you want to create it?")
                             .arg(QDir::toNativeSeparators(path));
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace

std::optional<std::string> AskForPathWithQt(const FileDialogRequest& request) {
    auto* owner = static_cast<QWidget*>(request.owner);
    const QString title = QString::fromStdString(request.title);
    QFileDialog dialog(owner, title, QDir::currentPath(), QString::fromStdString(request.filter));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save || !request.fileMustExist ? QFileDialog::AnyFile
                                                              : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.promptOverwrite);
    if (!request.initialName.empty()) {
        dialog.selectFile(QString::fromStdString(request.initialName));
    }
    while (dialog.exec() == QDialog::Accepted) {
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) {
            continue;
        }
        const QString path = chosen.first();
        if (request.save && request.promptCreate && !QFileInfo::exists(path) &&
            !ConfirmCreate(&dialog, title, path)) {
            continue;
        }
        return QDir::toNativeSeparators(path).toStdString();
    }
    return std::nullopt;
}

void InstallQtFileDialog() {
    SetFileDialogFunction(AskForPathWithQt);
}

}  // namespace t9l53
