#pragma once
// The island's one observable model. (First cut: the fields and notices other modules call;
// the island issue completes the rules.)

#include "platform/clock.h"
#include "tab.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QSizeF>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace velmorix {

/// One popup card under the notch.
struct Popup {
    Q_GADGET
    QML_VALUE_TYPE(islandPopup)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString text MEMBER text)
public:
    QString icon;
    QString title;
    QString text;
    std::optional<QColor> color;
    std::optional<QString> action;
    bool operator==(const Popup &) const = default;
};

class Island : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(QString tab READ tabName NOTIFY tabChanged)
public:
    static Island &instance();
    static Island *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] bool isOpen() const { return m_open; }
    void setOpen(bool open);
    [[nodiscard]] Tab tab() const { return m_tab; }
    [[nodiscard]] QString tabName() const { return tabs::rawValue(m_tab); }
    void setTab(Tab tab);
    [[nodiscard]] const std::optional<Popup> &popup() const { return m_popup; }

    /// Shows the card for `seconds`; with a tap action the card gets its action button.
    void showPopup(const Popup &popup, std::function<void()> go, double seconds);
    Q_INVOKABLE void hidePopup();
    void select(Tab tab);

Q_SIGNALS:
    void openChanged();
    void tabChanged();
    void popupChanged();

private:
    Island() = default;
    bool m_open = false;
    Tab m_tab = Tab::home;
    std::optional<Popup> m_popup;
    std::function<void()> m_popupGo;
    platform::Timer m_popupWork;
};

} // namespace velmorix
