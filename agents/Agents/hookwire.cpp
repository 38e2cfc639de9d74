/*
 * Decides what the bytes collected on one connection amount to, and writes the reply. parse keeps
 * no state: it is given the whole buffer again after more bytes arrive and answers bad, ok or
 * more. It finds the end of the header block, collects the headers, then checks origin, key,
 * request line and length before it waits for the body. The two filters run last and blank an odd
 * value instead of refusing the request.
 */
#include "agents/Agents/hookwire.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <algorithm>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace velmorix::hookwire {

namespace {
bool asciiAlnum(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }

QString trimSpacesAndTabs(const QString &s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (s.at(b) == u' ' || s.at(b) == u'\t'))
        ++b;
    while (e > b && (s.at(e - 1) == u' ' || s.at(e - 1) == u'\t'))
        --e;
    return s.mid(b, e - b);
}

/// An optional sign then decimal digits only; none when unreadable or out of range.
std::optional<qint64> decimal(const QString &text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // Empty text and a lone sign both end here, so "" and "-" are unreadable rather than zero.
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Tested before multiplying, because signed overflow is undefined. The bound is
        // 922337203685477579: times ten plus nine still fits, while one more might not, so the few
        // largest qint64 values are refused too.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

} // namespace

HookRequest::Result parse(const QByteArray &buffer, const QByteArray &key) {
    // The header block must end within its first 16,384 bytes however the bytes arrived: a long
    // block that comes in one piece is refused like one that comes in many.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    // The blank line counts towards the limit: a block of exactly 16,384 bytes passes. Without a
    // blank line, 16,384 bytes still read as more and 16,385 give 431.
    if (end < 0 || end + 4 > maxHeader)
        return buffer.size() > maxHeader ? HookRequest::Result::bad(431) : HookRequest::Result::more();

    const QString head = QString::fromUtf8(buffer.constData(), end);
    const QStringList lines = head.split(u"\r\n"_s);
    const QStringList requestLine = lines.first().split(u' ', Qt::SkipEmptyParts);
    QHash<QString, QString> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(u':');
        if (colon < 0)
            continue;
        // Names are lowercased so that lookups ignore case. When a header is repeated, its last
        // value counts.
        headers.insert(lines[i].left(colon).toLower(), trimSpacesAndTabs(lines[i].mid(colon + 1)));
    }

    // Browsers add Origin to POST requests, so its mere presence refuses the request, even with an
    // empty value.
    if (headers.contains(u"origin"_s))
        return HookRequest::Result::bad(403);
    const auto given = headers.constFind(u"x-velmorix-key"_s);
    if (given == headers.constEnd())
        return HookRequest::Result::bad(403);
    const QByteArray value = given->toUtf8();
    if (value.size() != key.size())
        return HookRequest::Result::bad(403);
    // Differences are gathered over the whole key, so the time taken does not tell where the first
    // wrong byte is. The sizes were compared above, which keeps value[i] in range.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < key.size(); ++i)
        diff |= static_cast<unsigned char>(value[i] ^ key[i]);
    if (diff != 0)
        return HookRequest::Result::bad(403);

    if (requestLine.size() != 3 || requestLine[0] != u"POST")
        return HookRequest::Result::bad(404);
    const QString &target = requestLine[1];
    const auto agent = target.startsWith(u'/') ? fromRaw<Agent>(target.mid(1)) : std::nullopt;
    if (!agent)
        return HookRequest::Result::bad(404);

    const auto length = decimal(headers.value(u"content-length"_s));
    if (!headers.contains(u"content-length"_s) || !length || *length < 0 || *length > maxBody)
        return HookRequest::Result::bad(413);

    const qsizetype bodyStart = end + 4;
    // With a 200-byte header block and a length of 50, the caller is told to expect 250 bytes.
    if (buffer.size() - bodyStart < *length)
        return HookRequest::Result::more(bodyStart + *length);

    HookRequest request;
    request.agent = *agent;
    // Bytes after the announced length are ignored; a length of zero gives an empty body.
    request.body = buffer.mid(bodyStart, *length);
    request.app = filterApp(headers.value(u"x-app"_s));
    request.tty = filterTty(headers.value(u"x-tty"_s));
    return HookRequest::Result::ok(std::move(request));
}

QString filterApp(const QString &value) {
    if (value.size() > 199)
        return {};
    for (QChar c : value)
        if (!asciiAlnum(c) && c != u'.' && c != u'-' && c != u'_')
            return {};
    return value;
}

QString filterTty(const QString &value) {
    // The prefix is itself letters, so one test covers the whole value: "ttyS0" passes, "tty/1"
    // does not.
    if (value.startsWith(u"tty"_s) && value.size() <= 19 && std::all_of(value.begin(), value.end(), asciiAlnum))
        return value;
    if (value.startsWith(u"pts/"_s)) {
        const QString digits = value.mid(4);
        if (!digits.isEmpty() && digits.size() <= 6 &&
            std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return value;
    }
    return {};
}

// Any status but 200 gets the same reason phrase. Content-Length is the body's size in bytes.
QByteArray replyBytes(int status, const QByteArray &body) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Refused") +
                     "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\nConnection: close\r\n\r\n";
    out += body;
    return out;
}

} // namespace velmorix::hookwire
