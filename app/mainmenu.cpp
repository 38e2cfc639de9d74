/*
 * Builds two menus of actions once and lends those actions to windows, so their shortcuts work
 * there. The constructor creates and connects every action; attach() then lists the same action
 * objects on a window. An edit command is just a method name, sent to whichever object has the
 * focus when its action fires.
 */
#include "app/mainmenu.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {
/// Runs a standard editing command on whatever has the keyboard focus: a widget text field or a
/// Qt Quick text item, both of which answer these names.
void onFocusedField(const char *command) {
    if (QObject *target = QGuiApplication::focusObject())
        QMetaObject::invokeMethod(target, command);
}
} // namespace

MainMenu::MainMenu(QObject *parent) : QObject(parent) {
    quit = application.addAction(tr("Quit Velmorix"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Queued, so the quit runs from the event loop after the handling of the key or click has
    // returned.
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    closeWindow = application.addAction(tr("Close window"));
    closeWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(closeWindow, &QAction::triggered, this, [] {
        if (QWidget *w = QApplication::activeWindow())
            w->close();
    });

    edit.setTitle(u"Edit"_s);
    struct Item {
        QString title;
        QKeySequence keys;
        const char *command;
    };
    const Item items[] = {
        {u"Undo"_s, QKeySequence(Qt::CTRL | Qt::Key_Z), "undo"},
        {u"Redo"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "redo"},
        {u"Cut"_s, QKeySequence(Qt::CTRL | Qt::Key_X), "cut"},
        {u"Copy"_s, QKeySequence(Qt::CTRL | Qt::Key_C), "copy"},
        {u"Paste"_s, QKeySequence(Qt::CTRL | Qt::Key_V), "paste"},
        {u"Select All"_s, QKeySequence(Qt::CTRL | Qt::Key_A), "selectAll"},
    };
    for (const Item &item : items) {
        QAction *a = edit.addAction(item.title);
        a->setShortcut(item.keys);
        // The lambda takes the pointer, not `item`: the array ends with the constructor, while the
        // string literal lasts as long as the program.
        const char *command = item.command;
        connect(a, &QAction::triggered, this, [command] { onFocusedField(command); });
    }
}

void MainMenu::attach(QWidget *window) const {
    window->addActions(application.actions());
    window->addActions(edit.actions());
}

} // namespace velmorix
