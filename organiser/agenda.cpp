/*
 * Builds the rows in three passes, meetings, reminders and to-dos, each with its own cap, and then
 * cuts the whole list. Because the cut takes from the end, three meetings and three reminders
 * already fill the five rows and leave no room for a to-do.
 */
#include "organiser/agenda.h"
#include "app/core/language.h"

#include <QtCore/QCoreApplication>
#include <algorithm>

namespace velmorix {

QList<AgendaRow> agendaRows(const QList<Meeting> &meetings, const QList<Reminder> &reminders,
                            const QList<Todo> &sortedTodos, const QDateTime &now, const QColor &accent) {
    QList<AgendaRow> rows;
    int n = 0;
    for (const Meeting &m : meetings) {
        if (n == agenda::meetings)
            break;
        // A meeting that ends exactly at `now` counts as over.
        if (!(m.end > now))
            continue;
        rows << AgendaRow{m.id, AgendaRow::Kind::meeting, m.label(now), m.title, agenda::meetingColor, m.link, false};
        ++n;
    }

    const QDate today = now.toLocalTime().date();
    QList<Reminder> due;
    for (const Reminder &r : reminders)
        if (!r.told && r.date.toLocalTime().date() == today)
            due << r;
    std::stable_sort(due.begin(), due.end(), [](const Reminder &a, const Reminder &b) { return a.date < b.date; });
    for (qsizetype i = 0; i < std::min<qsizetype>(due.size(), agenda::reminders); ++i) {
        const Reminder &r = due.at(i);
        rows << AgendaRow{r.id.toString(QUuid::WithoutBraces), AgendaRow::Kind::reminder,
                          appLocale().toString(r.date.toLocalTime().time(), QLocale::ShortFormat), r.text, accent,
                          std::nullopt, false};
    }

    const QDateTime start(today, QTime(0, 0));
    // A calendar day and not 24 hours, so it stays midnight when the clocks change.
    const QDateTime tomorrow = start.addDays(1);
    QList<Todo> todos;
    // Two passes put dated to-dos before undated ones and keep the given order within both.
    for (const Todo &t : sortedTodos)
        if (!t.done && t.due && *t.due < tomorrow)
            todos << t;
    for (const Todo &t : sortedTodos)
        if (!t.done && !t.due)
            todos << t;
    for (qsizetype i = 0; i < std::min<qsizetype>(todos.size(), agenda::todos); ++i) {
        const Todo &t = todos.at(i);
        // Due yesterday at 23:59 is late; due today is not, even if the hour has passed.
        const bool late = t.due && *t.due < start;
        rows << AgendaRow{t.idText(), AgendaRow::Kind::todo,
                          late ? QCoreApplication::translate("HomeTab", "late") : QString(), t.text, agenda::todoColor,
                          std::nullopt, late};
    }
    if (rows.size() > agenda::rows)
        rows.resize(agenda::rows);
    return rows;
}

} // namespace velmorix
