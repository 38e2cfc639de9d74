#pragma once
// Owner of the island panel. (First cut: the operations other modules call.)

#include "tab.h"

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace velmorix {

class IslandController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static IslandController &instance();
    static IslandController *create(QQmlEngine *, QJSEngine *);

    /// Opens on `tab` (the current or first shown tab when none), taking keyboard focus when asked.
    void open(std::optional<Tab> tab = std::nullopt, bool focus = false);
    Q_INVOKABLE void close();
    /// Closes when open on that tab, else opens it with focus.
    void toggle(Tab tab);
    Q_INVOKABLE void closeIfIdle();
    void refreshPassThrough();

Q_SIGNALS:
    /// The island asks for the settings window (Ctrl+comma, the tab bar's gear).
    void settingsRequested();

private:
    IslandController() = default;
};

} // namespace velmorix
