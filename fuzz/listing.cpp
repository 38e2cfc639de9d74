// The terminal listing's parser on any bytes, read as tmux's UTF-8 output: no record is forged
// (every tab has a terminal device and came from a record of exactly seven fields) and no control
// or bidi character reaches a shown text.

#include "agents/Terminals/term.h"
#include "fuzzcheck.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstdint>

using namespace velmorix;

namespace {

bool shownSafely(const QString &s) {
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069) || u == 0x200e ||
            u == 0x200f || u == 0x061c)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzcheck::UnitTimer timer;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<Term> terms = Term::parseListing(text);
    FUZZ_ASSERT(terms.size() <= text.count(QChar(0x1e)) + 1);
    for (const Term &t : terms) {
        FUZZ_ASSERT(t.tty.startsWith(QStringLiteral("tty")) || t.tty.startsWith(QStringLiteral("pts/")));
        for (const QString *s : {&t.title, &t.folder, &t.program, &t.session})
            FUZZ_ASSERT(shownSafely(*s));
        const int hue = Term::ttyHue(t.tty);
        FUZZ_ASSERT(hue >= 0 && hue < 360);
        // What the tracker hands to tmux has the narrow form, whatever the listing held.
        if (Term::fitTty(t.tty))
            FUZZ_ASSERT(!t.tty.contains(QChar(u';')) && !t.tty.contains(QStringLiteral("..")));
    }
    return 0;
}
