// The Tesseract engine, built as a module of its own that the recognizer loads on first use:
// the library and the image and network libraries it brings add several megabytes to a process
// that never reads an image.
#include "platform/ocr.h"

#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <memory>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace {

/// Tesseract's language codes: "tr" → "tur", "en" → "eng", joined with "+".
std::string tesseractLanguages(const QStringList &languages) {
    std::string out;
    for (const QString &l : languages) {
        const char *code = l == u"tr" ? "tur" : l == u"en" ? "eng" : nullptr;
        if (!code)
            continue;
        if (!out.empty())
            out += '+';
        out += code;
    }
    return out.empty() ? std::string("eng") : out;
}

/// One engine per thread, kept while the thread lives: loading the language data costs more than
/// reading a small image, and a TessBaseAPI must not be shared between threads.
struct Engine {
    std::unique_ptr<tesseract::TessBaseAPI> api;
    std::string languages;
};

tesseract::TessBaseAPI *engineFor(const std::string &languages) {
    thread_local Engine engine;
    if (engine.api && engine.languages == languages)
        return engine.api.get();
    engine.api = std::make_unique<tesseract::TessBaseAPI>();
    engine.languages.clear();
    // Tesseract prints warnings (resolution, empty pages) to stderr; the app writes no log.
    engine.api->SetVariable("debug_file", "/dev/null");
    if (engine.api->Init(nullptr, languages.c_str(), tesseract::OEM_LSTM_ONLY) != 0) {
        engine.api.reset();
        return nullptr;
    }
    engine.api->SetVariable("debug_file", "/dev/null");
    engine.languages = languages;
    return engine.api.get();
}

} // namespace

/// Reads the text lines of `image` in the languages given ("tr", "en"), blank lines left out.
/// Answers 0 when it read the image, else why not: RecognitionFailure::Kind + 1 (the data sets
/// asked for in `detail` when they could not be loaded).
extern "C" Q_DECL_EXPORT int velmorix_tesseract_recognize(const QImage &image, const QStringList &languages,
                                                          QStringList &lines, QString &detail) {
    using Kind = velmorix::platform::RecognitionFailure::Kind;
    const auto failed = [](Kind kind) { return int(kind) + 1; };
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return failed(Kind::emptyImage);
    const std::string langs = tesseractLanguages(languages);
    tesseract::TessBaseAPI *api = engineFor(langs);
    if (!api) {
        detail = QString::fromStdString(langs);
        return failed(Kind::noLanguageData);
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    api->SetImage(rgb.constBits(), rgb.width(), rgb.height(), 3, int(rgb.bytesPerLine()));
    const int dpi = int(rgb.dotsPerMeterX() * 0.0254 + 0.5);
    api->SetSourceResolution(dpi >= 70 ? dpi : 70);
    if (api->Recognize(nullptr) != 0) {
        api->Clear();
        return failed(Kind::failed);
    }
    lines.clear();
    std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
    if (it) {
        do {
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!text)
                continue;
            QString line = QString::fromUtf8(text.get());
            while (!line.isEmpty() && line.back().isSpace())
                line.chop(1);
            if (!line.trimmed().isEmpty())
                lines.push_back(line);
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    api->Clear();
    return 0;
}
