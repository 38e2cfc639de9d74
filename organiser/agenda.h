#pragma once
// Today at a glance, as the home tab's agenda card lists it: the meetings not ended yet, today's
// reminders not announced yet and the open to-dos due today, overdue or undated, five rows at most.

#include "organiser/calendarstore.h"
#include "organiser/todostore.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velmorix {

struct AgendaRow {
    Q_GADGET
    QML_VALUE_TYPE(agendaRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QUrl link READ linkUrl)
    Q_PROPERTY(bool hasLink READ hasLink)
    Q_PROPERTY(bool isTodo READ isTodo)
    Q_PROPERTY(bool late MEMBER late)
public:
    enum class Kind { meeting, reminder, todo };
    /// The meeting's id, or the reminder's or to-do's UUID as text.
    QString id;
    Kind kind = Kind::meeting;
    /// What stands at the row's end: the meeting's label, the reminder's time, "late" or nothing.
    QString time;
    QString text;
    QColor color;
    /// A meeting's join link.
    std::optional<QUrl> link;
    /// The time is shown in the late colour (an overdue to-do).
    bool late = false;

    [[nodiscard]] QUrl linkUrl() const { return link.value_or(QUrl()); }
    [[nodiscard]] bool hasLink() const { return link.has_value(); }
    [[nodiscard]] bool isTodo() const { return kind == Kind::todo; }
    bool operator==(const AgendaRow &) const = default;
};

namespace agenda {
inline constexpr int meetings = 3;
inline constexpr int reminders = 3;
inline constexpr int todos = 6;
inline constexpr int rows = 5;
/// The colours of meeting and to-do rows (the calendar and to-do tabs' first colours) and of a
/// late time.
inline const QColor meetingColor{255, 138, 92};
inline const QColor todoColor{90, 200, 250};
inline const QColor lateColor{255, 123, 114};
} // namespace agenda

/// The agenda's rows at `now`: meetings (in their order), then reminders (earliest first), then
/// to-dos (due before tomorrow, then undated, in `sortedTodos`' order); cut to five.
[[nodiscard]] QList<AgendaRow> agendaRows(const QList<Meeting> &meetings, const QList<Reminder> &reminders,
                                          const QList<Todo> &sortedTodos, const QDateTime &now, const QColor &accent);

} // namespace velmorix
