#pragma once
// What the home tab needs beyond the shared objects' own fields: the agenda's rows, kept current
// while the tab is shown, its shortcuts into the other tabs, the meeting link it opens, and its
// place among the statistics sampler's viewers.

#include "app/core/recordlist.h"
#include "app/core/singleton.h"
#include "organiser/agenda.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

class Home : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Rows of `agendaRow`, at most five.
    Q_PROPERTY(velmorix::RecordListBase *agenda READ agendaRows CONSTANT)
    /// The colour of an overdue to-do's "late".
    Q_PROPERTY(QColor lateColor READ lateColor CONSTANT)
    /// The player's state is followed, so its buttons do something.
    Q_PROPERTY(bool playerFollowed READ playerFollowed CONSTANT)
    /// A break runs (after a focus period).
    Q_PROPERTY(bool resting READ resting NOTIFY restingChanged)
    VELMORIX_SINGLETON(Home)
public:
    /// Back to the state it had when made: no rows unless a view is shown.
    void resetState();

    [[nodiscard]] const QList<AgendaRow> &agenda() const { return m_agenda.items(); }
    [[nodiscard]] RecordList<AgendaRow> *agendaRows() { return &m_agenda; }
    [[nodiscard]] QColor lateColor() const { return agenda::lateColor; }
    [[nodiscard]] bool playerFollowed() const;
    [[nodiscard]] bool resting() const;

    /// The tab came into view: it counts itself in with the statistics sampler, asks the player
    /// for its state, reloads the meetings, and keeps the agenda current until it goes.
    Q_INVOKABLE void appear();
    /// The tab left the view: one viewer less for the sampler, which stops when none is left.
    Q_INVOKABLE void disappear();
    /// Whether the tab is shown now.
    [[nodiscard]] bool shown() const { return m_shown > 0; }

    /// Switches the island to the tab with a short ease, leaving the direction of the last tab
    /// change as it was.
    Q_INVOKABLE void selectTab(const QString &tab);
    /// Opens a meeting's web link with the user's handler for it, then closes the island.
    /// Anything but an http or https address is not opened.
    Q_INVOKABLE void openLink(const QUrl &link);

    /// A 25-minute focus period; a break follows it.
    Q_INVOKABLE void startFocus();
    /// Opens the music player's application.
    Q_INVOKABLE void openPlayer();

    /// A statistic as a whole percent in the application's language.
    Q_INVOKABLE [[nodiscard]] QString percent(double fraction) const;
    /// The part of a statistic's bar that is filled: the fraction held to 0…1, 0 when it is not a
    /// number.
    Q_INVOKABLE [[nodiscard]] double fill(double fraction) const;
    /// The agenda header's day of the month ("d"), weekday ("dddd") or month ("MMMM") of `now`,
    /// in the application's locale.
    Q_INVOKABLE [[nodiscard]] QString dateText(const QDateTime &now, const QString &pattern) const;

Q_SIGNALS:
    void restingChanged();

private:
    Home();
    /// The rows for the island's time, from the stores as they stand.
    void rebuild();
    void follow(bool on);

    int m_shown = 0;
    QList<QMetaObject::Connection> m_following;
    RecordList<AgendaRow> m_agenda;
};

} // namespace velmorix
