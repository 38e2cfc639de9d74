// The hook server's request parser on any bytes, fed as a connection delivers them: in pieces
// whose cut points come from the input. The pieces must not matter (the first answer that is not
// "more" is the answer to all the bytes at once), a "more" never claims more than came, and an
// accepted request holds exactly what its headers announced.
//
// Input: one byte N (cut count, N % 17), N bytes of gaps between cut points, one byte of flags,
// then the bytes on the wire. Flag bit 0 puts a long header line in after the request line, its
// length from the other bits, so that the 16 KiB header limit is reached.

#include "fuzzcheck.h"
#include "agents/Agents/hookwire.h"

#include <QtCore/QList>
#include <cstdint>

using namespace velmorix;
using Result = HookRequest::Result;

namespace {
const QByteArray key = "0123456789abcdef0123456789abcdef0123456789abcdef";

void checkAnswer(const Result &r, const QByteArray &received) {
    switch (r.kind) {
    case Result::Kind::more:
        FUZZ_ASSERT(r.status == 0 && r.request == HookRequest{});
        FUZZ_ASSERT(r.expected == 0 || (r.expected > received.size() && r.expected <= hookwire::maxBuffer));
        break;
    case Result::Kind::bad:
        FUZZ_ASSERT(r.status == 403 || r.status == 404 || r.status == 413 || r.status == 431);
        break;
    case Result::Kind::ok:
        FUZZ_ASSERT(r.status == 0);
        // The body is what follows the header block, as long as announced.
        FUZZ_ASSERT(received.mid(received.indexOf("\r\n\r\n") + 4, r.request.body.size()) == r.request.body);
        FUZZ_ASSERT(hookwire::filterApp(r.request.app) == r.request.app);
        FUZZ_ASSERT(hookwire::filterTty(r.request.tty) == r.request.tty);
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzcheck::UnitTimer timer;
    if (size < 2)
        return 0;
    const size_t cuts = data[0] % 17;
    if (size < 2 + cuts)
        return 0;
    const uint8_t *gaps = data + 1;
    const uint8_t flags = data[1 + cuts];
    QByteArray wire(reinterpret_cast<const char *>(data + 2 + cuts), qsizetype(size - 2 - cuts));
    const bool padded = flags & 1;
    if (padded) {
        // A header line that brings the block to the limit's neighbourhood.
        const qsizetype line = wire.indexOf("\r\n");
        const qsizetype at = line < 0 ? wire.size() : line + 2;
        wire.insert(at, "X-Pad: " + QByteArray(hookwire::maxHeader - 160 + (flags >> 1) * 2, 'p') + "\r\n");
        wire = QByteArray(wire.constData(), wire.size()); // no room to spare after the bytes
    }

    const Result whole = hookwire::parse(wire, key);
    checkAnswer(whole, wire);

    // The same bytes in pieces, the answer taken as a connection takes it.
    QList<qsizetype> points;
    qsizetype at = 0;
    for (size_t i = 0; i < cuts; ++i) {
        at += qsizetype(gaps[i]) * (padded ? 128 : 1);
        if (at >= wire.size())
            break;
        points << at;
    }
    points << wire.size();
    for (const qsizetype to : points) {
        // Each prefix in a block of its own size, so that a read past it is seen.
        const QByteArray buffer(wire.constData(), to);
        const Result r = hookwire::parse(buffer, key);
        checkAnswer(r, buffer);
        if (r.kind != Result::Kind::more) {
            FUZZ_ASSERT(r == whole);
            return 0;
        }
    }
    FUZZ_ASSERT(whole.kind == Result::Kind::more);
    return 0;
}
