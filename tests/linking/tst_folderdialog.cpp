/*
 * Drives the Linux folder picker through the dialog it really opens. `pick` blocks until that
 * dialog closes, so a timer started beforehand looks for it, runs the case's step inside the
 * dialog's event loop, and the step has to close it. The steps only note what they see; the checks
 * follow once `pick` has returned.
 */
#include "platform/linux/linuxfolderpicker.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <functional>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {
/// Runs `step` on the folder dialog once it is up and in front, while `pick` waits for it.
std::optional<QString> pickWith(const platform::FolderPicker::Request &request,
                                const std::function<void(QFileDialog &)> &step) {
    // Must be running before `pick` is called, as nothing after that call runs while the dialog is
    // open.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the step, because a step that handles events could otherwise let the
        // timer fire again and run it twice.
        poll.stop();
        step(*dialog);
    });
    poll.start();
    platform::LinuxFolderPicker picker;
    return picker.pick(request);
}

QPushButton *acceptButton(QFileDialog &dialog) {
    auto *box = dialog.findChild<QDialogButtonBox *>();
    // Takes the first button as the accepting one; `value(0)` gives null for an empty list instead
    // of reading past it.
    return box ? qobject_cast<QPushButton *>(box->buttons().value(0)) : nullptr;
}
} // namespace

class TestFolderDialog : public QObject {
    Q_OBJECT
    QString home;
    platform::FolderPicker::Request request;

private Q_SLOTS:
    void init() {
        home = QDir::homePath();
        QDir().mkpath(home + u"/.claude"_s);
        request = {home + u"/.claude"_s, u"Claude Code"_s, u"Connect"_s, u"Velmorix adds its own lines."_s, true};
    }

    void theDialogShowsWhatItWasAskedAndGivesTheFolder() {
        QString shownFolder, shownMessage, shownAccept, title;
        bool hidden = false, dirsOnly = false;
        const auto chosen = pickWith(request, [&](QFileDialog &d) {
            shownFolder = d.directory().absolutePath();
            title = d.windowTitle();
            if (auto *label = d.findChild<QLabel *>(u"message"_s))
                shownMessage = label->text();
            hidden = d.filter().testFlag(QDir::Hidden);
            dirsOnly = d.fileMode() == QFileDialog::Directory;
            if (QPushButton *accept = acceptButton(d)) {
                shownAccept = accept->text();
                // Accepting closes the dialog, which lets `pick` return.
                QTest::mouseClick(accept, Qt::LeftButton);
            }
        });
        QCOMPARE(shownFolder, home + u"/.claude"_s);
        QCOMPARE(title, u"Claude Code"_s);
        QCOMPARE(shownMessage, u"Velmorix adds its own lines."_s);
        QCOMPARE(shownAccept, u"Connect"_s);
        QVERIFY(hidden);
        QVERIFY(dirsOnly);
        QCOMPARE(chosen, home + u"/.claude"_s);
    }

    void aMissingStartFolderOpensItsParent() {
        // `init` makes only `.claude`, so this folder is missing and the dialog has to fall back
        // to the home folder.
        request.start = home + u"/.codex"_s;
        QString shownFolder;
        const auto chosen = pickWith(request, [&](QFileDialog &d) {
            shownFolder = d.directory().absolutePath();
            d.reject();
        });
        QCOMPARE(shownFolder, home);
        QCOMPARE(chosen, std::nullopt); // cancelled
    }
};

VELMORIX_DESKTOP_TEST_MAIN(TestFolderDialog)
#include "tst_folderdialog.moc"
