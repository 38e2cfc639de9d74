#pragma once
// What the code tab's pages share: their four colours and the texts they build from the hub's
// records (approval titles, the long-text note, "N more", a session's age).

#include "app/core/singleton.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

class CodeLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Secondary texts on every page.
    Q_PROPERTY(QColor dimWhite READ dimWhite CONSTANT)
    /// Errors and alerts.
    Q_PROPERTY(QColor coralRed READ coralRed CONSTANT)
    /// A finished agent; live sites.
    Q_PROPERTY(QColor mintGreen READ mintGreen CONSTANT)
    /// An agent that needs the user; the long-text note.
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    VELMORIX_SINGLETON(CodeLook)
public:
    [[nodiscard]] static QColor dimWhite() { return QColor::fromRgbF(1, 1, 1, 0.62f); }
    [[nodiscard]] static QColor coralRed() { return QColor(255, 123, 114); }
    [[nodiscard]] static QColor mintGreen() { return QColor(110, 224, 122); }
    [[nodiscard]] static QColor amber() { return QColor(255, 181, 71); }

    /// The agent's symbol ("sun.max.fill", "hexagon.fill"), name ("Claude Code", "Codex") and its
    /// two tints, by the agent's raw value.
    Q_INVOKABLE static QString agentSymbol(const QString &agent);
    Q_INVOKABLE static QString agentName(const QString &agent);
    Q_INVOKABLE static QVariantList agentTints(const QString &agent);

    /// The code tab's sections in their order; "terminals" only while the tracker may run.
    Q_INVOKABLE static QStringList sections();

    /// A session's state as the agents page shows it: its label and colour.
    Q_INVOKABLE static QString stateLabel(int state);
    Q_INVOKABLE static QColor stateColor(int state);
    /// A session row's title: its terminal tab's title while that tab is working or ready, else
    /// the project, else the agent's name (a raw value).
    Q_INVOKABLE static QString sessionTitle(const QString &tty, const QString &project, const QString &agent);

    /// "project: wants to run this" for a shell command, else "project: wants to use Tool".
    Q_INVOKABLE static QString approvalTitle(const QString &project, const QString &tool);
    /// "N lines, scroll to see all" for a text of more than 8 lines or 700 characters, else "".
    Q_INVOKABLE static QString longTextNote(const QString &text);
    /// The approval card's note: the long-text note of its whole text, and for a text shown
    /// only in part, how many characters are not shown.
    Q_INVOKABLE static QString approvalNote(const QVariant &approval);
    /// "N more".
    Q_INVOKABLE static QString moreText(int count);
    /// For whoever measures the tab (the "velmorix.code" debug category, off by default): how
    /// many approvals it shows as waiting, and each card once it is laid out.
    Q_INVOKABLE static void noteWaiting(int count);
    Q_INVOKABLE static void noteCard(const QString &id, int characters);
    /// How long ago, in the abbreviated numeric form ("5 sec. ago", "2 hr. ago"), as of `now`.
    Q_INVOKABLE static QString age(const QDateTime &at, const QDateTime &now);

private:
    CodeLook() = default;
};

} // namespace velmorix
