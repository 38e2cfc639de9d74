// A local site's page title from any bytes, read as the probe reads a page: never longer than
// 120 characters, never with a control or bidi character, no half of a surrogate pair, no line
// break or doubled space.

#include "agents/Code/pagetitle.h"
#include "fuzzcheck.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTextBoundaryFinder>
#include <algorithm>
#include <cstdint>

using namespace velmorix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzcheck::UnitTimer timer;
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(std::min<size_t>(size, 65536)));
    const QString title = pageTitle(html);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, title);
    int count = 0;
    while (graphemes.toNextBoundary() >= 0)
        ++count;
    FUZZ_ASSERT(count <= 120);
    FUZZ_ASSERT(!title.contains(QStringLiteral("  ")) && !title.contains(QChar(u'\n')));
    for (qsizetype i = 0; i < title.size(); ++i) {
        const char16_t u = title[i].unicode();
        FUZZ_ASSERT(u >= 0x20 && !(u >= 0x7f && u < 0xa0) && !(u >= 0x202a && u <= 0x202e) && !(u >= 0x2066 && u <= 0x2069) &&
                    u != 0x200e && u != 0x200f && u != 0x061c);
        if (title[i].isHighSurrogate())
            FUZZ_ASSERT(i + 1 < title.size() && title[i + 1].isLowSurrogate());
        if (title[i].isLowSurrogate())
            FUZZ_ASSERT(i > 0 && title[i - 1].isHighSurrogate());
    }
    return 0;
}
