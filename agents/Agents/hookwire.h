#pragma once
// The wire format of the hook server: one HTTP request read from the bytes a connection has sent
// so far, and the reply to it. Pure functions on bytes, so that they can be checked on any input.

#include "agents/Agents/agent.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace velmorix {

/// One accepted hook request.
struct HookRequest {
    Agent agent = Agent::claude;
    /// The filtered "X-App" value, may be empty.
    QString app;
    /// The filtered "X-Tty" value, may be empty.
    QString tty;
    /// Exactly Content-Length bytes.
    QByteArray body;
    bool operator==(const HookRequest &) const = default;

    struct Result;
};

/// What a connection has sent so far amounts to.
struct HookRequest::Result {
    enum class Kind { bad, ok, more };
    Kind kind = Kind::more;
    /// The HTTP status of a refusal.
    int status = 0;
    HookRequest request;
    /// For `more` once the header block is in: the size of the whole request.
    qsizetype expected = 0;
    static Result bad(int status) { return {Kind::bad, status, {}, 0}; }
    static Result ok(HookRequest request) { return {Kind::ok, 0, std::move(request), 0}; }
    static Result more(qsizetype expected = 0) { return {Kind::more, 0, {}, expected}; }
    bool operator==(const Result &) const = default;
};

namespace hookwire {

/// Limits of the wire format.
inline constexpr qsizetype maxHeader = 16384;
inline constexpr qint64 maxBody = 16777216;
inline constexpr qsizetype maxBuffer = maxHeader + maxBody;

/// Reads what a connection has sent so far, checks in their fixed order: 431 while the header
/// block is incomplete and too long, 403 origin, 403 key, 404 line/method/target, 413 length;
/// then the body, the app and the tty values. The result does not depend on how the bytes
/// arrived: a prefix of a request reads as `more` or as the whole request's result.
[[nodiscard]] HookRequest::Result parse(const QByteArray &buffer, const QByteArray &key);
/// A whole reply: status line, the three headers, the body.
[[nodiscard]] QByteArray replyBytes(int status, const QByteArray &body = {});
/// The tty value as the hub keeps it: "tty" and letters or digits (at most 19 characters), or
/// "pts/" and one to six digits; anything else reads as empty.
[[nodiscard]] QString filterTty(const QString &value);
[[nodiscard]] QString filterApp(const QString &value);

} // namespace hookwire
} // namespace velmorix
