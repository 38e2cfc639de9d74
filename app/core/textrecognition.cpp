#include "textrecognition.h"

#include "language.h"
#include "platform/ocr.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QPointer>

namespace velmorix {

RecognizedText recognizeText(const QImage &image) {
    const QStringList languages = prefersTurkish() ? QStringList{QStringLiteral("tr"), QStringLiteral("en")}
                                                   : QStringList{QStringLiteral("en"), QStringLiteral("tr")};
    QString failure;
    const auto lines = platform::textRecognizer().recognize(image, languages, failure);
    if (!lines)
        return {QString(), failure.isEmpty() ? QStringLiteral("Text recognition failed.") : failure};
    return {lines->join(u'\n'), QString()};
}

void recognizeTextAsync(const QImage &image, QObject *context, std::function<void(RecognizedText)> done) {
    QPointer<QObject> target(context);
    // The image is implicitly shared; the copy keeps it alive for the worker.
    (void)QtConcurrent::run([image, target, done = std::move(done)] {
        RecognizedText result = recognizeText(image);
        if (!target)
            return;
        QMetaObject::invokeMethod(
            target.data(),
            [target, done, result = std::move(result)] {
                if (target)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

} // namespace velmorix
