#pragma once
// The notices a feature shows through the island: the popup card under the notch, the short badge
// beside it and the health card.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velmorix {

/// One popup card under the notch.
struct Popup {
    Q_GADGET
    QML_VALUE_TYPE(islandPopup)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QColor color READ colorOrNone)
    Q_PROPERTY(bool hasColor READ hasColor)
    Q_PROPERTY(QString action READ actionOrEmpty)
    Q_PROPERTY(bool hasAction READ hasAction)
public:
    /// The symbol's name.
    QString icon;
    QString title;
    QString text;
    /// The card's tint; none gives the card its default look.
    std::optional<QColor> color;
    /// The action button's label; none labels it "Go".
    std::optional<QString> action;

    [[nodiscard]] QColor colorOrNone() const { return color.value_or(QColor()); }
    [[nodiscard]] bool hasColor() const { return color.has_value(); }
    [[nodiscard]] QString actionOrEmpty() const { return action.value_or(QString()); }
    [[nodiscard]] bool hasAction() const { return action.has_value(); }
    bool operator==(const Popup &) const = default;
};

/// The short sign shown beside the notch for a few seconds (mute, battery).
struct Badge {
    Q_GADGET
    QML_VALUE_TYPE(islandBadge)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(double level READ levelOrNone)
public:
    /// The symbol's name.
    QString icon;
    QString text;
    /// A fraction 0…1 drawn as a bar; none draws no bar.
    std::optional<double> level;

    /// `level` for QML: -1 when there is no bar.
    [[nodiscard]] double levelOrNone() const { return level.value_or(-1); }
    bool operator==(const Badge &) const = default;
};

namespace nudges {
Q_NAMESPACE

/// The health cards, in their natural order. The raw value of each is its name.
enum class Nudge { ask, move, water, posture, eyes };
Q_ENUM_NS(Nudge)

} // namespace nudges

using nudges::Nudge;

} // namespace velmorix
