/*
 * Hands an image to the engine module, looked up at each call, and turns its integer answer into
 * either the lines or a failure.
 */
#include "platform/linux/tesseractrecognizer.h"

#include "platform/backendmodule.h"

namespace velmorix::platform {

namespace {

// The engine's answer: 0 read, else the failure's kind + 1, with the data sets in `detail`.
using Recognize = int (*)(const QImage &, const QStringList &, QStringList &, QString &);

} // namespace

std::optional<QStringList> TesseractRecognizer::recognize(const QImage &image, const QStringList &languages,
                                                          RecognitionFailure &failure) const {
    const auto recognize = backendEntry<Recognize>("velmorix_tesseract", "velmorix_tesseract_recognize");
    if (!recognize) {
        failure = {RecognitionFailure::Kind::notInstalled, {}};
        return std::nullopt;
    }
    QStringList lines;
    QString detail;
    // Kinds are shifted by one so that 0 can mean success: an answer of 1 is the kind whose value
    // is 0. `detail` then holds, say, "tur+eng" when the data sets could not be loaded.
    if (const int outcome = recognize(image, languages, lines, detail); outcome != 0) {
        failure = {RecognitionFailure::Kind(outcome - 1), detail};
        return std::nullopt;
    }
    return lines;
}

} // namespace velmorix::platform
