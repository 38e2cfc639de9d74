#pragma once
#include "platform/speech.h"

#include <QtCore/QSet>
#include <QtCore/QTimer>



namespace velmorix::platform {

/// Speech through speech-dispatcher (started on demand, as its clients do). Each message's end
/// or cancel event comes on libspeechd's thread and is handed to the main thread; a daemon that
/// goes away ends every outstanding message.
class SpeechdSpeaker final : public Speaker {
    Q_OBJECT
public:
    SpeechdSpeaker();
    ~SpeechdSpeaker() override;
    std::optional<int> say(const QString &text, const QString &voice) override;
    void stopAll() override;

private:
    bool open();
    void close();
    void finished(int id);
    void checkAlive();
    void loseAll();

    void *m_connection = nullptr; // SPDConnection, kept out of this header
    QString m_voice;
    QSet<int> m_outstanding;
    QTimer m_watch;
};

} // namespace velmorix::platform
