#pragma once
// Text recognition of a bitmap image: the recognised lines in reading order.

#include "platform.h"

#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <optional>

namespace velmorix::platform {

class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    /// Reads the text lines of `image`, blank lines left out, trying the languages ("tr", "en")
    /// in the given order of preference. Blocks until recognition ends; safe on any thread. None
    /// when recognition could not run, with the reason in `failure`.
    [[nodiscard]] virtual std::optional<QStringList> recognize(const QImage &image, const QStringList &languages,
                                                               QString &failure) const = 0;
};

inline TextRecognizer &textRecognizer() { return current().get<TextRecognizer>(); }

} // namespace velmorix::platform
