#pragma once
// One terminal tab: a tmux pane, read from one record of the listing.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>

namespace velmorix {

/// One listed terminal tab.
struct Term {
    Q_GADGET
    QML_VALUE_TYPE(terminalTab)
    Q_PROPERTY(qint64 window MEMBER window)
    Q_PROPERTY(QString tty MEMBER tty)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString folder MEMBER folder)
    Q_PROPERTY(QString program MEMBER program)
    Q_PROPERTY(State state MEMBER state)
    Q_PROPERTY(bool mini MEMBER mini)
    Q_PROPERTY(bool front MEMBER front)
    Q_PROPERTY(QString session MEMBER session)
public:
    /// What the tab's title says of it.
    enum class State { plain, working, ready };
    Q_ENUM(State)

    /// The tmux window's id, without its "@".
    qint64 window = 0;
    /// The device name without "/dev/" ("pts/3").
    QString tty;
    /// The name shown for the tab: its title without the sign, else its program, else its folder.
    QString title;
    /// The last part of the pane's working folder, or empty.
    QString folder;
    /// The pane's program unless it is a shell (`ignoredPrograms`), or empty.
    QString program;
    State state = State::plain;
    /// Always false: a tmux window is never minimised.
    bool mini = false;
    /// The pane is its session's active pane in its active window.
    bool front = false;
    /// The tmux session the pane belongs to (the part of the window name after " — ").
    QString session;
    bool operator==(const Term &) const = default;

    /// Programs never taken as a tab's program: shells and helpers that sit under the real one.
    static const QStringList &ignoredPrograms();
    /// One record of the listing (seven fields split by U+001F), or none when it does not parse.
    [[nodiscard]] static std::optional<Term> parse(const QString &record);
    /// What a title's first sign says, and the title without it.
    [[nodiscard]] static std::pair<State, QString> readTitle(const QString &title);
    /// Every record of a listing that parses, in order.
    [[nodiscard]] static QList<Term> parseListing(const QString &text);
    /// The hue of a tab's letter tile, from 0 to 359; it stays the same as long as the tty does.
    [[nodiscard]] static int ttyHue(const QString &tty);
    /// Whether a tty may be handed to tmux: "pts/" and 1-6 digits, or "tty" and 1-8 letters or digits.
    [[nodiscard]] static bool fitTty(const QString &tty);
    /// The terminal list's order: unseen tabs first, then by window id, then by tty.
    [[nodiscard]] static bool rowOrder(const Term &a, const Term &b, const QStringList &unseen);
    /// The arguments of `tmux list-panes` that print the listing.
    [[nodiscard]] static QStringList listingArguments();
};

} // namespace velmorix
