#pragma once
#include "platform/ocr.h"

#include <QtCore/QMutex>

namespace velmorix::platform {

/// Recognition scripted by a test: gives `lines` (or fails as `fails` says) and remembers the
/// languages it was asked for.
class FakeTextRecognizer final : public TextRecognizer {
public:
    [[nodiscard]] std::optional<QStringList> recognize(const QImage &, const QStringList &languages,
                                                       RecognitionFailure &failure) const override {
        QMutexLocker lock(&m_mutex);
        asked = languages;
        ++calls;
        if (fails) {
            failure = *fails;
            return std::nullopt;
        }
        return lines;
    }
    void reset() {
        QMutexLocker lock(&m_mutex);
        lines.clear();
        fails.reset();
        asked.clear();
        calls = 0;
    }
    QStringList lines;
    std::optional<RecognitionFailure> fails;
    mutable QStringList asked;
    mutable int calls = 0;

private:
    mutable QMutex m_mutex;
};

} // namespace velmorix::platform
