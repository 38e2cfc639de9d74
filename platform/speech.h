#pragma once
// Speech in and out: a recogniser listening to the default microphone, and a synthesiser that
// speaks one utterance at a time. Both report from their own threads through signals, which
// reach the main thread queued.

#include "platform/platform.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <optional>

namespace velmorix::platform {

/// Listens to the default audio source and recognises speech in it.
class Listener : public QObject {
    Q_OBJECT
public:
    enum class Failure {
        notReady,     ///< no recogniser for the language
        noMicrophone, ///< no source, or only the monitor of an output
        cannotOpen,   ///< the source could not be recorded
    };
    ~Listener() override = default;
    /// Starts a listening session in `language` ("en", "tr" …) after stopping any running one;
    /// `session` identifies what it reports. Nothing is left running after a failure.
    virtual std::optional<Failure> start(const QString &language, int session) = 0;
    /// Stops the running session: its last result comes as a final one. Safe at any time.
    virtual void stop() = 0;
    /// Whether the user lets the program use the microphone and recognise speech. Linux desktops
    /// ask no such permission: what is missing shows as a failure of `start`.
    [[nodiscard]] virtual bool allowed() const { return true; }
Q_SIGNALS:
    /// The whole transcript of the session so far; `final` only on an error or a stop.
    void heard(int session, const QString &text, bool final);
    /// The root mean square (0…1) of one buffer of 1024 frames.
    void loudness(int session, double rms);
};

/// Speaks one utterance at a time; the caller keeps the queue.
class Speaker : public QObject {
    Q_OBJECT
public:
    ~Speaker() override = default;
    /// Starts speaking `text` in `voice` (the default voice when empty) and returns its id, or
    /// nothing when there is no speech service (then nothing is spoken and no end comes).
    virtual std::optional<int> say(const QString &text, const QString &voice) = 0;
    /// Cuts off what is being spoken; its end still comes.
    virtual void stopAll() = 0;
Q_SIGNALS:
    /// Utterance `id` ended, was cut off, or was lost with the speech service: exactly once each.
    void ended(int id);
};

inline Listener &listener() { return current().get<Listener>(); }
inline Speaker &speaker() { return current().get<Speaker>(); }

} // namespace velmorix::platform
