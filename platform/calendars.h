#pragma once
// The desktop's calendars (the ones its calendar app shows), read only. Opening is asynchronous;
// once open, the events are kept in memory and every change made by any program is told.

#include "platform/platform.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <functional>

namespace velmorix::platform {

class Calendars : public QObject {
    Q_OBJECT
public:
    /// One occurrence of an event: a repeating event gives one per repetition.
    struct Occurrence {
        QString uid;
        QString title;
        QDateTime start;
        QDateTime end;
        bool allDay = false;
        bool cancelled = false;
        /// The colour of the event's calendar.
        QColor color;
        QString url;
        QString location;
        QString notes;
    };

    ~Calendars() override = default;
    /// Whether the desktop's calendars can be read at all on this system.
    [[nodiscard]] virtual bool offered() const = 0;
    /// Opens every enabled calendar and keeps its events; `done(true)` once the registry of
    /// calendars answered, false when there is no calendar service. Events come in later, each
    /// calendar's arrival told by `changed`.
    virtual void open(std::function<void(bool)> done) = 0;
    [[nodiscard]] virtual bool isOpen() const = 0;
    /// The occurrences overlapping [from, to), read from what is kept in memory.
    [[nodiscard]] virtual QList<Occurrence> occurrences(const QDateTime &from, const QDateTime &to) const = 0;

Q_SIGNALS:
    /// Events changed (by us or another program), or a calendar came or went.
    void changed();
};

inline Calendars &calendars() { return current().get<Calendars>(); }

} // namespace velmorix::platform
