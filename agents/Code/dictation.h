#pragma once
// Speaking into a prompt: the code tab's own speech recogniser writes what it hears after the
// prompt's text, and stops by itself after a pause.

#include "app/core/singleton.h"
#include "assistant/ear.h"
#include "platform/clock.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/QJSValue>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>

namespace velmorix {

/// Dictation into one text at a time. Every start and stop moves the ticket on, so the results
/// and timers of an ended run are dropped.
class Dictation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool on READ on NOTIFY changed)
    /// The last failure, ready for the user; "" when none.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    VELMORIX_SINGLETON(Dictation)
public:
    /// Stopped, with no error.
    void resetState();
    /// Registers with the island what it shows and keeps open for this feature; once, at start-up.
    static void provideToIsland();

    /// With nothing heard, listening ends this long after the start; after a word, this long
    /// after the last one.
    static constexpr std::chrono::seconds firstQuiet{10};
    static constexpr std::chrono::seconds laterQuiet{5};

    /// Receives each new full text: the base, then what was heard so far.
    using Apply = std::function<void(const QString &text)>;

    /// Dictation is listening.
    [[nodiscard]] bool on() const { return m_on; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] qint64 ticket() const { return m_ticket; }
    /// The silence timer is waiting.
    [[nodiscard]] bool quietPending() const { return m_quiet.isActive(); }

    /// Stops when listening; otherwise frees the microphone from the assistant and starts
    /// listening into `base` once the microphone may be used. Each result goes to `apply`.
    void toggle(const QString &base, Apply apply);
    /// As above, for the views: `apply` is a function taking the new full text.
    Q_INVOKABLE void toggle(const QString &base, const QJSValue &apply);
    /// Stops listening; the error stays. Safe when nothing runs.
    Q_INVOKABLE void stop();

    /// The base text and what was heard: one space between them, unless the base is empty or
    /// already ends in whitespace (a line break counts).
    [[nodiscard]] static QString joined(const QString &base, const QString &heard);
    /// What the user is told when the microphone or speech recognition is refused.
    [[nodiscard]] static QString refusedText();

Q_SIGNALS:
    void changed();

private:
    Dictation();
    void begin(qint64 t, const QString &base, const Apply &apply);
    void heard(qint64 t, const QString &base, const Apply &apply, const QString &text, bool final);
    void quietAfter(qint64 t, std::chrono::milliseconds after);
    void setError(const QString &error);

    bool m_on = false;
    QString m_error;
    Ear m_ear;
    qint64 m_ticket = 0;
    platform::Timer m_quiet;
    qint64 m_quietTicket = -1; // the run the silence timer belongs to
};

} // namespace velmorix
