// Text recognition through the library against the tesseract command on the same image, both on
// one thread (OMP_THREAD_LIMIT=1). Ours keeps its engine between calls, as the app's worker does.
#include "bench.h"
#include "app/core/textrecognition.h"
#include "platform/linux/linuxplatform.h"
#include "tests/support/textimage.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <cstdlib>
#include <unistd.h>

using namespace velmorix;
using namespace Qt::StringLiterals;

int main(int argc, char **argv) {
    // The OpenMP runtime reads its thread limit when it loads: set it and start again.
    if (qEnvironmentVariable("OMP_THREAD_LIMIT") != u"1") {
        ::setenv("OMP_THREAD_LIMIT", "1", 1);
        ::execv("/proc/self/exe", argv);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    platform::install(platform::linuxPlatform());

    const QImage image = test::drawLines({u"Çağrı İçin Şimdi Güncelle"_s, u"Open the settings window"_s});
    QTemporaryDir dir;
    const QString file = dir.filePath(u"lines.png"_s);
    image.save(file);

    const auto cold = bench::bestOf(1, [&] {
        if (!recognizeText(image).ok())
            std::abort();
    });
    const double ours = bench::bestOf(5, [&] {
        if (!recognizeText(image).ok())
            std::abort();
    });
    const double base = bench::bestOf(5, [&] {
        QProcess p;
        p.start(u"tesseract"_s, {file, u"stdout"_s, u"-l"_s, u"eng+tur"_s, u"--oem"_s, u"1"_s});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            std::abort();
    });
    std::printf("ocr: first call (loads the language data) %.1f us\n", cold);
    return bench::report("ocr", ours, base, 1.0) ? 0 : 1;
}
