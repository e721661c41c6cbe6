#include "qt_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

namespace t9l53 {
namespace {

// Both questions are asked here, after the dialog has closed, about the name finally used: a
// native dialog checks before Qt adds the default extension, so its own overwrite check can
// miss "backup" becoming an existing "backup.rgf".
bool ConfirmOverwrite(QWidget* parent, const QString& title, const QString& path) {
    const QString text = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                             .arg(QDir::toNativeSeparators(path));
    return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

bool ConfirmCreate(QWidget* parent, const QString& title, const QString& path) {
    const QString text = QStringLiteral("%1 does not exist.\nDo you want to create it?")
                             .arg(QDir::toNativeSeparators(path));
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

// "Description(patterns)" filters keep their whole text as what the user reads; the patterns
// Qt matches follow in a second pair of parentheses, hidden from view. "*.*" means every file,
// as on Windows, so it also matches names without a dot.
QStringList NameFilters(const std::string& filter) {
    static const QRegularExpression kPatterns(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    QStringList filters;
    for (const QString& text :
         QString::fromStdString(filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = kPatterns.match(text);
        QStringList patterns = match.hasMatch()
                                   ? match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)
                                   : QStringList{QStringLiteral("*")};
        patterns.replaceInStrings(QRegularExpression(QStringLiteral("^\\*\\.\\*$")),
                                  QStringLiteral("*"));
        filters << QStringLiteral("%1 (%2)").arg(text.trimmed(), patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

}  // namespace

std::optional<std::string> AskForPathWithQt(const FileDialogRequest& request) {
    auto* owner = static_cast<QWidget*>(request.owner);
    const QString title = QString::fromStdString(request.title);
    QFileDialog dialog(owner, title, QDir::currentPath());
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters(NameFilters(request.filter));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save || !request.fileMustExist ? QFileDialog::AnyFile
                                                              : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!request.initialName.empty()) {
        dialog.selectFile(QString::fromStdString(request.initialName));
    }
    while (dialog.exec() == QDialog::Accepted) {
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) {
            continue;
        }
        const QString path = chosen.first();
        if (request.save) {
            const bool exists = QFileInfo::exists(path);
            if (exists && request.promptOverwrite && !ConfirmOverwrite(owner, title, path)) {
                continue;
            }
            if (!exists && request.promptCreate && !ConfirmCreate(owner, title, path)) {
                continue;
            }
        }
        return QDir::toNativeSeparators(path).toStdString();
    }
    return std::nullopt;
}

void InstallQtFileDialog() {
    SetFileDialogFunction(AskForPathWithQt);
}

}  // namespace t9l53
