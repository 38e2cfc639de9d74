#pragma once
// Text recognition of a bitmap image: the recognised lines in reading order.

#include "platform/platform.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <optional>

namespace velmorix::platform {

/// Why recognition could not run; the texts the user reads are made from it above this layer.
struct RecognitionFailure {
    enum class Kind { notInstalled, emptyImage, noLanguageData, failed };
    Kind kind = Kind::failed;
    /// For missing language data: the data sets asked for ("eng+tur").
    QString detail;
    bool operator==(const RecognitionFailure &) const = default;
};

class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    /// Reads the text lines of `image`, blank lines left out, trying the languages ("tr", "en")
    /// in the given order of preference. Blocks until recognition ends; safe on any thread. None
    /// when recognition could not run, with the reason in `failure`.
    [[nodiscard]] virtual std::optional<QStringList> recognize(const QImage &image, const QStringList &languages,
                                                               RecognitionFailure &failure) const = 0;
};

inline TextRecognizer &textRecognizer() { return current().get<TextRecognizer>(); }

} // namespace velmorix::platform
