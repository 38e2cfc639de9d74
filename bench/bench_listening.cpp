// Listening: the capture and recognition threads use under one core, and the main thread stays
// free. The microphone is a private PulseAudio's pipe source fed in real time with espeak-ng's
// speech; the baseline is the same main-thread frame clock while nothing listens.
#include "bench.h"
#include "platform/linux/sphinxlistener.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <atomic>
#include <ctime>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

/// The longest gap between frames of a 16 ms timer on the main thread over `ms`, in ms.
double worstFrame(int ms) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    double worst = 0;
    QTimer frame;
    frame.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frame, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last)
            worst = std::max(worst, double(now - last) / 1e6);
        last = now;
    });
    frame.start(16);
    QTimer::singleShot(ms, [] { QCoreApplication::exit(); });
    QCoreApplication::exec();
    return worst;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QByteArray mic = qgetenv("PEERS_MIC");
    QTemporaryDir dir;
    const QString wav = dir.filePath(u"q.wav"_s), raw = dir.filePath(u"q.raw"_s);
    QProcess::execute(u"espeak-ng"_s, {u"-v"_s, u"en-us"_s, u"-w"_s, wav,
                                       u"what is the weather like in the city today and what should I wear"_s});
    QProcess::execute(u"sox"_s, {wav, u"-t"_s, u"raw"_s, u"-r"_s, u"16000"_s, u"-c"_s, u"1"_s, u"-b"_s, u"16"_s,
                                 u"-e"_s, u"signed-integer"_s, raw});
    QFile f(raw);
    if (mic.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        std::printf("listening: needs the pulse peer and espeak-ng\n");
        return 1;
    }
    const QByteArray speech = f.readAll();
    std::atomic<bool> stop{false};
    std::thread feeder([&] {
        const int fd = ::open(mic.constData(), O_WRONLY);
        qsizetype at = 0;
        while (!stop) {
            QByteArray chunk = speech.mid(at % speech.size(), 3200);
            at += chunk.size();
            if (::write(fd, chunk.constData(), size_t(chunk.size())) < 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::close(fd);
    });

    const double quietFrame = worstFrame(3000);
    platform::SphinxListener listener;
    int results = 0;
    QObject::connect(&listener, &platform::Listener::heard, [&](int, const QString &, bool) { ++results; });
    if (listener.start(u"en"_s, 1)) {
        std::printf("listening: the listener did not start\n");
        stop = true;
        feeder.join();
        return 1;
    }
    worstFrame(1500); // the model is loaded
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    const double busyFrame = worstFrame(8000);
    const double cores = (cpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
    listener.stop();
    stop = true;
    feeder.join();

    std::printf("listening: %d results; %.2f cores while listening\n", results, cores);
    bool ok = bench::report("listening.cores", cores, 1.0, 1.0, "cores");
    // The main thread's worst frame gap: within 2× of its gap while nothing listens, plus 8 ms.
    ok = bench::report("listening.frames", busyFrame, quietFrame + 8, 2.0, "ms") && ok;
    return ok ? 0 : 1;
}
