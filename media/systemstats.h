#pragma once
// Processor, memory and battery statistics.
// stand-in: the statistics sampler; empty histories, samples nothing.

#include "app/core/singleton.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <optional>

namespace velmorix {

/// The internal battery: level in whole percent, and whether it is on mains power.
struct Battery {
    Q_GADGET
    QML_VALUE_TYPE(systemBattery)
    Q_PROPERTY(int percent MEMBER percent)
    Q_PROPERTY(bool charging MEMBER charging)
public:
    int percent = 0;
    bool charging = false;
    bool operator==(const Battery &) const = default;
};

class SystemStats : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QList<double> cpu READ cpu NOTIFY changed)
    Q_PROPERTY(QList<double> ram READ ram NOTIFY changed)
    Q_PROPERTY(QVariant battery READ batteryValue NOTIFY changed)
    VELMORIX_SINGLETON(SystemStats)
public:
    /// Processor load and memory in use, fractions, newest last, at most 40 each.
    [[nodiscard]] const QList<double> &cpu() const { return m_cpu; }
    [[nodiscard]] const QList<double> &ram() const { return m_ram; }
    /// None on a computer without an internal battery.
    [[nodiscard]] std::optional<Battery> battery() const { return m_battery; }
    /// `battery` for QML: undefined when there is none.
    [[nodiscard]] QVariant batteryValue() const { return m_battery ? QVariant::fromValue(*m_battery) : QVariant(); }

    /// How many views show statistics now; the views lower it themselves (never below 0).
    [[nodiscard]] int users() const { return m_users; }
    Q_INVOKABLE void setUsers(int users) { m_users = std::max(0, users); }
    /// One more viewer; starts the sampler when none runs. (Nothing is sampled yet.)
    Q_INVOKABLE void attach() { ++m_users; }
    /// Ends the sampling; the histories stay.
    Q_INVOKABLE void stop() {}

Q_SIGNALS:
    void changed();

private:
    SystemStats() = default;
    QList<double> m_cpu;
    QList<double> m_ram;
    std::optional<Battery> m_battery;
    int m_users = 0;
};

} // namespace velmorix
