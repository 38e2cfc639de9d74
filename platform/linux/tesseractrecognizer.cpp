#include "platform/linux/tesseractrecognizer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QLibrary>

namespace velmorix::platform {

namespace {

// The engine's answer: 0 read, else the failure's kind + 1, with the data sets in `detail`.
using Recognize = int (*)(const QImage &, const QStringList &, QStringList &, QString &);

/// The engine module, loaded once on first use: beside the build's libraries, else in the "lib"
/// folder next to the executable's folder.
Recognize engine() {
    static const Recognize loaded = [] {
        const QStringList places = {QStringLiteral(VELMORIX_ENGINE_DIR),
                                    QCoreApplication::applicationDirPath() + QStringLiteral("/../lib")};
        for (const QString &dir : places) {
            QLibrary library(QDir(dir).filePath(QStringLiteral("velmorix_tesseract")));
            if (auto f = reinterpret_cast<Recognize>(library.resolve("velmorix_tesseract_recognize")))
                return f; // the library stays loaded for the rest of the run
        }
        return Recognize(nullptr);
    }();
    return loaded;
}

} // namespace

std::optional<QStringList> TesseractRecognizer::recognize(const QImage &image, const QStringList &languages,
                                                          RecognitionFailure &failure) const {
    const Recognize recognize = engine();
    if (!recognize) {
        failure = {RecognitionFailure::Kind::notInstalled, {}};
        return std::nullopt;
    }
    QStringList lines;
    QString detail;
    if (const int outcome = recognize(image, languages, lines, detail); outcome != 0) {
        failure = {RecognitionFailure::Kind(outcome - 1), detail};
        return std::nullopt;
    }
    return lines;
}

} // namespace velmorix::platform
