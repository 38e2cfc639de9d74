#pragma once
// The one text-recognition entry: the screen-text grab, the screenshot search and the file
// converter read images through it.

#include <QtCore/QString>
#include <QtGui/QImage>
#include <functional>

class QObject;

namespace velmorix {

/// The text of an image, or why it could not be read.
struct RecognizedText {
    QString text;    ///< one recognised line per line, joined with "\n", no trailing line feed
    QString failure; ///< empty on success; said in the interface language
    [[nodiscard]] bool ok() const { return failure.isEmpty(); }
    bool operator==(const RecognizedText &) const = default;
};

/// Reads the text of `image`, Turkish first when texts are to be Turkish, else English first.
/// Blocks the calling thread until recognition ends; an image without text gives "".
[[nodiscard]] RecognizedText recognizeText(const QImage &image);

/// Runs recognizeText on a worker thread and hands the result to `done` on `context`'s thread
/// (queued; dropped when `context` is gone by then).
void recognizeTextAsync(const QImage &image, QObject *context, std::function<void(RecognizedText)> done);

} // namespace velmorix
