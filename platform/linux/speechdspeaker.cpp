/*
 * Speaks text over one speech-dispatcher connection, opened by the first say() and kept until an
 * error or the destructor closes it. Each message's id goes into a set, and libspeechd's end and
 * cancel events return through a queued call that removes the id and emits ended(). While messages
 * are outstanding a timer checks the socket, and when it finds the connection lost, every id left
 * is ended.
 */
#include "platform/linux/speechdspeaker.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <atomic>
#include <csignal>
#include <libspeechd.h>
#include <poll.h>

namespace velmorix::platform {

namespace {

// libspeechd's callbacks carry no context: the one speaker of the process is found here.
std::atomic<SpeechdSpeaker *> g_speaker{nullptr};

SPDConnection *spd(void *connection) { return static_cast<SPDConnection *>(connection); }


} // namespace

SpeechdSpeaker::SpeechdSpeaker() {
    g_speaker = this;
    // Only while something is outstanding: an idle speaker wakes nobody.
    m_watch.setInterval(250);
    connect(&m_watch, &QTimer::timeout, this, &SpeechdSpeaker::checkAlive);
}

SpeechdSpeaker::~SpeechdSpeaker() {
    // Cleared before close(), so a callback that starts from here on finds no speaker. Ids still
    // outstanding get no ended().
    g_speaker = nullptr;
    close();
}

bool SpeechdSpeaker::open() {
    if (m_connection)
        return true;
    // A daemon that dies while we write to it must not take the application with it.
    std::signal(SIGPIPE, SIG_IGN);
    char *error = nullptr;
    m_connection = spd_open2("velmorix", "assistant", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
    free(error);
    if (!m_connection)
        return false;
    // Captures nothing, so it converts to a plain C callback. The queued call moves the work to
    // the speaker's thread, so m_outstanding needs no lock, and finished() cannot overtake a say()
    // on that thread that has yet to insert the id.
    const auto event = [](size_t msg, size_t, SPDNotificationType) {
        if (SpeechdSpeaker *self = g_speaker.load())
            QMetaObject::invokeMethod(
                self, [self, id = int(msg)] { self->finished(id); }, Qt::QueuedConnection);
    };
    spd(m_connection)->callback_end = event;
    spd(m_connection)->callback_cancel = event;
    spd_set_notification_on(spd(m_connection), SPD_END);
    spd_set_notification_on(spd(m_connection), SPD_CANCEL);
    // A new connection starts with the default voice, so the next say() has to set its voice
    // again.
    m_voice.clear();
    return true;
}

void SpeechdSpeaker::close() {
    m_watch.stop();
    if (m_connection) {
        spd(m_connection)->callback_end = nullptr;
        spd(m_connection)->callback_cancel = nullptr;
        spd_close(spd(m_connection));
        m_connection = nullptr;
    }
}

std::optional<int> SpeechdSpeaker::say(const QString &text, const QString &voice) {
    // The timer rests while nothing is outstanding, so a daemon lost meanwhile is noticed here and
    // open() reconnects for this utterance.
    if (m_connection)
        checkAlive();
    if (!open())
        return std::nullopt;
    if (voice != m_voice && !voice.isEmpty() && spd_set_synthesis_voice(spd(m_connection), voice.toUtf8().constData()) == 0)
        m_voice = voice;
    const int id = spd_say(spd(m_connection), SPD_TEXT, text.toUtf8().constData());
    if (id < 0) {
        close(); // the next utterance tries a new connection
        return std::nullopt;
    }
    m_outstanding.insert(id);
    m_watch.start();
    return id;
}

void SpeechdSpeaker::stopAll() {
    // On success the ids stay in the set until their cancel events arrive.
    if (m_connection && !m_outstanding.isEmpty() && spd_cancel(spd(m_connection)) != 0)
        loseAll();
}

void SpeechdSpeaker::finished(int id) {
    if (!m_outstanding.remove(id))
        return;
    if (m_outstanding.isEmpty())
        m_watch.stop();
    Q_EMIT ended(id);
}

void SpeechdSpeaker::checkAlive() {
    if (!m_connection)
        return loseAll();
    pollfd p{spd(m_connection)->socket, POLLRDHUP, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)))
        loseAll();
}

void SpeechdSpeaker::loseAll() {
    close();
    // Emptied before the signals go out, so a receiver that calls say() adds to a fresh set and
    // does not disturb this loop.
    const QSet<int> lost = std::exchange(m_outstanding, {});
    for (int id : lost)
        Q_EMIT ended(id);
}

} // namespace velmorix::platform
