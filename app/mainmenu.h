#pragma once
// The application's menu of commands: built once at launch, so its titles keep the language of
// that moment.

#include <QtCore/QObject>
#include <QtWidgets/QMenu>

class QWidget;

namespace velmorix {

class MainMenu : public QObject {
    Q_OBJECT
public:
    explicit MainMenu(QObject *parent = nullptr);

    /// "Quit Velmorix" (Ctrl+Q) and "Close window" (Ctrl+W).
    QMenu application;
    /// "Edit": Undo, Redo, Cut, Copy, Paste, Select All on the focused text field.
    QMenu edit;
    QAction *quit = nullptr;
    QAction *closeWindow = nullptr;

    /// Makes the commands' keys work in `window`. Ctrl+W belongs to the windows attached here
    /// only, so the island keeps its own Ctrl+W.
    void attach(QWidget *window) const;
};

} // namespace velmorix
