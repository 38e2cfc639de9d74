#pragma once
// The streaming HTTP request of each web brain for one question with its history.

#include "assistant/brain.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QUrl>
#include <optional>
#include <utility>

class QNetworkRequest;

namespace velmorix {

/// One built request: always a POST with a JSON body, its headers in sending order.
struct WebRequest {
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

/// The whole request may take this long; the answer then counts as a lost connection.
inline constexpr int requestTimeoutMs = 60'000;

/// The request asking `brain` to stream its answer to the last turn of `history`; none for the
/// local brain, and none when the model id or the key cannot stand in a URL or a header.
[[nodiscard]] std::optional<WebRequest> buildRequest(Brain brain, const QString &model, const QString &key,
                                                     const QString &system, const QList<Turn> &history);

/// The address the brain's requests go to: its service's fixed https host, or, for tests, the
/// plain-HTTP loopback address in VELMORIX_API_BASE ("http://127.0.0.1:PORT", nothing else).
[[nodiscard]] QUrl serviceBase(Brain brain);

/// The network form of a built request. Redirects are never followed: one would carry the key
/// to another host.
[[nodiscard]] QNetworkRequest networkRequest(const WebRequest &request);

} // namespace velmorix
