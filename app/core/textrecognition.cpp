#include "textrecognition.h"

#include "language.h"
#include "platform/ocr.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>

namespace velmorix {

namespace {

QStringList preferredLanguages() {
    return prefersTurkish() ? QStringList{QStringLiteral("tr"), QStringLiteral("en")}
                            : QStringList{QStringLiteral("en"), QStringLiteral("tr")};
}

RecognizedText recognizeWith(const QImage &image, const QStringList &languages) {
    QString failure;
    const auto lines = platform::textRecognizer().recognize(image, languages, failure);
    if (!lines)
        return {QString(), failure.isEmpty() ? QStringLiteral("Text recognition failed.") : failure};
    return {lines->join(u'\n'), QString()};
}

} // namespace

RecognizedText recognizeText(const QImage &image) { return recognizeWith(image, preferredLanguages()); }

void recognizeTextAsync(const QImage &image, QObject *context, std::function<void(RecognizedText)> done) {
    // The watcher lives on the caller's thread and goes with `context`: a result that comes back
    // after the receiver is gone is dropped with it.
    auto *watcher = new QFutureWatcher<RecognizedText>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->result());
    });
    // The language choice of the moment of the call; the image is implicitly shared.
    watcher->setFuture(
        QtConcurrent::run([image, languages = preferredLanguages()] { return recognizeWith(image, languages); }));
}

} // namespace velmorix
