#pragma once
// What the island's views ask of the rest of the system: which view fills each tab's slot (a tab
// whose module has no view yet gets the empty state) and where files dropped on the island go.

#include "app/core/singleton.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace velmorix {

namespace views {
/// The view file of a tab's module, in the order of the tab list.
[[nodiscard]] QString tabViewPath(const QString &tab);
/// The health card's view file.
[[nodiscard]] QString nudgeViewPath();
/// The file URLs among dropped URLs, in their order.
[[nodiscard]] QList<QUrl> fileUrls(const QList<QUrl> &urls);
} // namespace views

class IslandViews : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    VELMORIX_SINGLETON(IslandViews)

public:
    /// The tab's view, or an empty URL while its module has none.
    Q_INVOKABLE QString tabView(const QString &tab) const;
    /// The health card's view, or an empty URL while there is none.
    Q_INVOKABLE QString nudgeView() const;
    /// The closed island's meeting sign at `now`: "icon" ("video.fill" when the meeting has a join
    /// link, else "calendar") and "label" (its short label, "" when there is none).
    Q_INVOKABLE QVariantMap meetingSign(const QDateTime &now) const;
    /// The closed island's clock: the time as hour and minute, and the day with the abbreviated
    /// month in the order of the application's locale ("Dec 19" in the US, "19 Ara" in Turkey).
    Q_INVOKABLE QString clockTime(const QDateTime &now) const;
    Q_INVOKABLE QString clockDate(const QDateTime &now) const;
    /// The running countdown's time left; `now` is the island's clock, so the text is read again
    /// on each of its ticks.
    Q_INVOKABLE QString countdownLabel(const QDateTime &now) const;
    /// The empty state's view (loaded by file: components of a bound file cannot be loaded).
    Q_INVOKABLE QString emptyView() const { return QStringLiteral("qrc:/qt/qml/Velmorix/Controls/qml/Empty.qml"); }
    /// The symbol of an assistant provider ("apple", "claude", "gpt", "gemini").
    Q_INVOKABLE QString brainSymbol(const QString &brain) const;
    /// The provider's two colours, the lighter first.
    Q_INVOKABLE QVariantList brainColors(const QString &brain) const;

    /// Files dropped on the open island: on the "tools" tab they become the converter's files,
    /// anywhere else they go onto the shelf and the island shows it. Anything but local files is
    /// ignored; false when nothing was taken.
    Q_INVOKABLE bool acceptDrop(const QList<QUrl> &urls);

private:
    IslandViews() = default;
};

} // namespace velmorix
