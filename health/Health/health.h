#pragma once
// The health reminders.
// stand-in: the health reminders; off and stopped, no nudge is timed.

#include "app/core/json.h"
#include "app/core/rawvalue.h"
#include "app/core/singleton.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velmorix {

/// One day's health counters. (No fields yet.)
struct Day {
    bool operator==(const Day &) const = default;
};

/// A guided movement or eye-rest routine.
class Routine : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the health reminders")
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
public:
    explicit Routine(QObject *parent = nullptr) : QObject(parent) {}
    [[nodiscard]] bool paused() const { return m_paused; }
Q_SIGNALS:
    void pausedChanged();

private:
    bool m_paused = false;
};

class Health : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool on READ on NOTIFY onChanged)
    Q_PROPERTY(velmorix::Routine *routine READ routine NOTIFY routineChanged)
    VELMORIX_SINGLETON(Health)
public:
    /// The service does its work. While it does not, its rows in the settings window stay disabled.
    static constexpr bool built = false;
    /// Registers with the island what it shows and keeps open for this feature; once, at start-up.
    static void provideToIsland();
    [[nodiscard]] bool on() const { return m_on; }
    [[nodiscard]] const QList<Day> &days() const { return m_days; }
    /// When the days were last saved.
    [[nodiscard]] QDateTime saved() const { return m_saved; }
    /// The guided routine that runs, or null.
    [[nodiscard]] Routine *routine() const { return m_routine; }

    /// Arms the reminders' tick. (There is no tick yet: nothing starts.)
    void start() {}
    /// Notes the time of the save and writes the days to the store "health". (The days are not
    /// loaded yet, so nothing is written over the file.)
    void saveDays();

Q_SIGNALS:
    void onChanged();
    void daysChanged();
    void routineChanged();

private:
    Health() = default;
    bool m_on = false;
    QList<Day> m_days;
    QDateTime m_saved;
    Routine *m_routine = nullptr;
};

} // namespace velmorix
