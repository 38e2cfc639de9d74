/*
 * Shows a modal folder dialog and returns the absolute path of the chosen folder, or nothing when
 * the user cancels. The request supplies the title, start folder, button text, an optional message
 * and whether hidden folders are listed.
 */
#include "platform/linux/linuxfolderpicker.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

namespace velmorix::platform {

namespace {
/// The nearest existing folder at or above the path, else the home folder.
QString existingFolder(const QString &path) {
    QDir dir(path.isEmpty() ? QDir::homePath() : path);
    while (!dir.exists() && !dir.isRoot())
        if (!dir.cdUp())
            break;
    return dir.exists() ? dir.absolutePath() : QDir::homePath();
}
} // namespace

std::optional<QString> LinuxFolderPicker::pick(const Request &request) {
    QFileDialog dialog(nullptr, request.title, existingFolder(request.start));
    // The code below relies on Qt's own widgets: a native dialog would have no grid layout to add
    // the message to.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QDir::Filters filter = QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives;
    if (request.showHidden)
        filter |= QDir::Hidden;
    dialog.setFilter(filter);
    dialog.setLabelText(QFileDialog::Accept, request.accept);
    if (!request.message.isEmpty()) {
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
            auto *label = new QLabel(request.message, &dialog);
            label->setObjectName(QStringLiteral("message"));
            label->setWordWrap(true);
            label->setTextFormat(Qt::PlainText);
            // The message goes into a new row below the existing ones, across all columns. If the
            // layout is not a grid, the dialog simply appears without it.
            grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    // exec() runs its own event loop, so pick() blocks its caller until the dialog closes while
    // timers and other events go on.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return QFileInfo(chosen.first()).absoluteFilePath();
}

} // namespace velmorix::platform
