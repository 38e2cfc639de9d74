#pragma once
#include "platform/ocr.h"

namespace velmorix::platform {

/// Recognition with the Tesseract library (LSTM engine, the distribution's language data).
class TesseractRecognizer final : public TextRecognizer {
public:
    [[nodiscard]] std::optional<QStringList> recognize(const QImage &image, const QStringList &languages,
                                                       RecognitionFailure &failure) const override;
};

} // namespace velmorix::platform
