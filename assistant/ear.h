#pragma once
// Speech input: what the user says, as the transcript so far, and the loudness of the microphone.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>

namespace velmorix {

class Ear : public QObject {
    Q_OBJECT
public:
    /// The transcript so far and whether it is the last; a recognition error is an empty last one.
    using Text = std::function<void(const QString &text, bool final)>;
    /// The level of one audio buffer, 0…1.
    using Level = std::function<void(double level)>;

    Ear();
    ~Ear() override;
    /// Asks whether the microphone and speech recognition may be used; the answer comes later,
    /// on this thread, and never after the ear is gone.
    void allowed(std::function<void(bool allowed)> answer);
    /// Starts listening in the interface's language, replacing a running session; returns why
    /// it could not (a text for the user), or the empty text.
    QString start(Text text, Level level);
    /// Stops listening and frees the microphone; safe at any time.
    void stop();
    [[nodiscard]] bool running() const { return m_running; }

    /// A buffer's level from its root mean square: ×12, at most 1.
    [[nodiscard]] static double levelOf(double rms);

Q_SIGNALS:
    /// Another ear started listening and took the recogniser: this one has stopped.
    void taken();

private:
    void release();

    int m_session = 0; // unique among every ear: one ear never takes another's late results
    bool m_running = false;
    Text m_text;
    Level m_level;
};

} // namespace velmorix
