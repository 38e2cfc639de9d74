#pragma once
// The short sign shown beside the notch for a few seconds (mute, battery).

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velmorix {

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

} // namespace velmorix
