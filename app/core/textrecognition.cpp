#include "app/core/textrecognition.h"

#include "app/core/language.h"
#include "platform/ocr.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QCoreApplication>
#include <QtCore/QFutureWatcher>

namespace velmorix {

namespace {

QStringList preferredLanguages() {
    return prefersTurkish() ? QStringList{QStringLiteral("tr"), QStringLiteral("en")}
                            : QStringList{QStringLiteral("en"), QStringLiteral("tr")};
}

QString failureText(const platform::RecognitionFailure &failure) {
    using Kind = platform::RecognitionFailure::Kind;
    switch (failure.kind) {
    case Kind::notInstalled:
        return QCoreApplication::translate("TextRecognition", "Text recognition is not installed.");
    case Kind::emptyImage:
        return QCoreApplication::translate("TextRecognition", "The image is empty.");
    case Kind::noLanguageData:
        return QCoreApplication::translate("TextRecognition", "Text recognition could not load its language data (%1).")
            .arg(failure.detail);
    case Kind::failed:
        break;
    }
    return QCoreApplication::translate("TextRecognition", "Text recognition failed.");
}

RecognizedText recognizeWith(const QImage &image, const QStringList &languages) {
    platform::RecognitionFailure failure;
    const auto lines = platform::textRecognizer().recognize(image, languages, failure);
    if (!lines)
        return {QString(), failureText(failure)};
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
