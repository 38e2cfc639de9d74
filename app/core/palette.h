#pragma once

#include "app/core/singleton.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace velmorix {

/// One colour scheme of the island: its fill and the accent of its controls.
struct Palette {
    Q_GADGET
    QML_VALUE_TYPE(islandPalette)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString en MEMBER en CONSTANT)
    Q_PROPERTY(QString tr MEMBER tr CONSTANT)
    Q_PROPERTY(QColor tint MEMBER tint CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
public:
    QString id;
    QString en;
    QString tr;
    QColor tint;
    QColor accent;

    /// The name in the current language.
    [[nodiscard]] QString name() const;
    bool operator==(const Palette &) const = default;

    /// The seven palettes, "black" first.
    static const QList<Palette> &all();
    /// The palette with this id; "black" for any unknown id.
    static const Palette &named(const QString &id);
};

/// The palettes for the views: the list and the one the settings chose.
class Palettes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList all READ all CONSTANT)
    Q_PROPERTY(velmorix::Palette current READ current NOTIFY currentChanged)
public:
    VELMORIX_SINGLETON(Palettes)

public:
    [[nodiscard]] QVariantList all() const;
    [[nodiscard]] Palette current() const;
    Q_INVOKABLE velmorix::Palette named(const QString &id) const { return Palette::named(id); }
Q_SIGNALS:
    void currentChanged();

private:
    Palettes();
};

} // namespace velmorix
