#pragma once
// Speech for the recogniser's tests: espeak-ng's voice as raw samples, a microphone that plays
// them into the private PulseAudio's pipe source in real time, and the real recogniser set to
// the short commands they say.

#include "platform/clock.h"
#include "platform/fake/fakeplatform.h"
#include "platform/linux/sphinxlistener.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace velmorix::test {

/// The fake platform with the system clock and the real recogniser, which listens for the
/// commands the tests say ("open the calendar", "stop the music") by a grammar written into
/// `dir`; false when it cannot be written.
inline bool listenForCommands(const QString &dir) {
    QFile grammar(dir + QStringLiteral("/cmd.gram"));
    if (!grammar.open(QIODevice::WriteOnly))
        return false;
    grammar.write("#JSGF V1.0; grammar cmd; public <cmd> = (open | close | start | stop) the "
                  "(calendar | timer | music | notes);\n");
    grammar.close();
    qputenv("VELMORIX_SPEECH_GRAMMAR", grammar.fileName().toLocal8Bit());
    platform::installFake();
    platform::current().set<platform::Clock>(std::make_unique<platform::SystemClock>());
    platform::current().set<platform::Listener>(std::make_unique<platform::SphinxListener>());
    return true;
}

/// 16 kHz mono samples of `text` as espeak-ng says it.
inline QByteArray spoken(const QString &text, const QString &dir) {
    using namespace Qt::StringLiterals;
    const QString wav = dir + u"/q.wav"_s, raw = dir + u"/q.raw"_s;
    if (QProcess::execute(u"espeak-ng"_s, {u"-v"_s, u"en-us"_s, u"-s"_s, u"140"_s, u"-w"_s, wav, text}) != 0)
        return {};
    if (QProcess::execute(u"sox"_s, {wav, u"-t"_s, u"raw"_s, u"-r"_s, u"16000"_s, u"-c"_s, u"1"_s, u"-b"_s, u"16"_s,
                                     u"-e"_s, u"signed-integer"_s, raw}) != 0)
        return {};
    QFile f(raw);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Plays into the microphone's pipe in real time: what is queued, else silence, as a
/// microphone never stops giving samples.
class Microphone {
public:
    explicit Microphone(const QByteArray &path) {
        m_fd = ::open(path.constData(), O_WRONLY);
        m_thread = std::thread([this] {
            const QByteArray quiet(3200, '\0'); // 100 ms
            while (!m_stop) {
                QByteArray chunk;
                {
                    std::lock_guard lock(m_mutex);
                    chunk = m_queue.left(3200);
                    m_queue.remove(0, chunk.size());
                }
                if (chunk.size() < 3200)
                    chunk += quiet.left(3200 - chunk.size());
                if (::write(m_fd, chunk.constData(), size_t(chunk.size())) < 0)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    ~Microphone() {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    [[nodiscard]] bool open() const { return m_fd >= 0; }
    void play(const QByteArray &samples) {
        std::lock_guard lock(m_mutex);
        m_queue += samples;
    }

private:
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    QByteArray m_queue;
    std::thread m_thread;
};

/// `seconds` of silence in the same format.
inline QByteArray silence(double seconds) { return QByteArray(int(seconds * 16000) * 2, '\0'); }

} // namespace velmorix::test
