#pragma once

#include "app/core/rawvalue.h"
#include "app/core/singleton.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <optional>
#include <utility>

class QQmlEngine;
class QJSEngine;

namespace velmorix {

namespace tabs {
Q_NAMESPACE

/// The fourteen sections of the island, in the natural order of the tab bar. The raw value of
/// each is its name.
enum class Tab { home, code, assistant, music, mail, search, calendar, todo, notes, clipboard, shelf, tools, health, system };
Q_ENUM_NS(Tab)

} // namespace tabs

using tabs::Tab;

namespace tabs {

inline constexpr int count = 14;

[[nodiscard]] QList<Tab> all();
/// The symbol name drawn for the tab.
[[nodiscard]] QString symbol(Tab tab);
/// The tab's title in the current language.
[[nodiscard]] QString title(Tab tab);
/// The tab's two colours, the lighter first.
[[nodiscard]] std::pair<QColor, QColor> colors(Tab tab);
/// The resource path of the tab's view (its module's file; a module may not have it yet).
[[nodiscard]] QString viewPath(Tab tab);
/// All tabs, without "mail" when no mail folder can be read.
[[nodiscard]] QList<Tab> available();
/// Merges a stored order with the available tabs: a tab the stored order does not mention goes
/// right after its nearest natural predecessor; unknown and repeated names are dropped.
[[nodiscard]] QList<Tab> ordered(const QList<Tab> &available, const QStringList &order);
[[nodiscard]] std::optional<qsizetype> indexIn(Tab tab, const QList<Tab> &list);

} // namespace tabs

/// The tab vocabulary for the views, which name tabs by their raw values.
class Tabs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList all READ allNames CONSTANT)
public:
    VELMORIX_SINGLETON(Tabs)

public:
    [[nodiscard]] QStringList allNames() const { return rawValues(tabs::all()); }
    Q_INVOKABLE QString title(const QString &tab) const;
    Q_INVOKABLE QString symbol(const QString &tab) const;
    Q_INVOKABLE QColor light(const QString &tab) const;
    Q_INVOKABLE QColor dark(const QString &tab) const;

private:
    Tabs() = default;
};

} // namespace velmorix
