#pragma once
// Reading the Maildir folders the user's mail sync keeps (mbsync, offlineimap, notmuch). Only
// file names and, for the few letters listed, the headers are read; never a message body. No
// path is ever built from a header.

#include "organiser/Mail/letter.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace velmorix::maildir {

/// The folders under the home folder that hold accounts: "Mail", ".mail", "Maildir".
[[nodiscard]] QStringList roots(const QString &home);

struct Account {
    /// The account's folder name.
    QString name;
    /// Its INBOX Maildir (the folder holding cur/ and new/).
    QString inbox;
    bool operator==(const Account &) const = default;
};

/// What the mail folders hold.
struct Scan {
    /// At least one mail folder exists.
    bool exists = false;
    /// A mail folder exists that we may not read.
    bool refused = false;
    QList<Account> accounts;
};

/// The accounts: the folders under each root holding an INBOX Maildir (the name compared ignoring
/// case); a root that is itself a Maildir is one account named after it.
[[nodiscard]] Scan scan(const QStringList &roots);

/// Unread mail of these INBOXes: files in new/, and files in cur/ whose flags lack "S".
[[nodiscard]] int unreadCount(const QList<Account> &accounts);

/// The unread among the `newest` newest files of each INBOX by delivery time, newest first.
[[nodiscard]] QList<Letter> listUnread(const QList<Account> &accounts, int newest = 12);

/// At most this much of a file is read for its headers.
inline constexpr qsizetype headerCap = 64 * 1024;

struct Headers {
    QString from;
    QString subject;
};
/// The From and Subject of a header block, decoded (RFC 2047, any charset) and made safe to show.
[[nodiscard]] Headers parseHeaders(const QByteArray &head);

/// The file's unique name: its name before the ":2," info.
[[nodiscard]] QString uniqueOf(const QString &fileName);
/// The file name `fileName` (from cur/ or new/) gets when marked seen: ":2," with "S" added to
/// its flags, kept in ASCII order.
[[nodiscard]] QString seenName(const QString &fileName);
/// A name read from a letter that may name a file of a Maildir folder: not empty, no "/", no NUL,
/// not "." or "..".
[[nodiscard]] bool fitUnique(const QString &unique);

/// Finds the file of this unique name in the INBOX's new/ or cur/ (regular files only).
[[nodiscard]] std::optional<QString> locate(const QString &inbox, const QString &unique);

/// Marks the file seen: renames it into the INBOX's cur/ with "S" added, never replacing a file.
/// False when it is not there (any more) or the rename failed; nothing else is touched.
bool markRead(const QString &inbox, const QString &unique);

/// Text from outside made safe for a one-line label: no control, format-direction or line
/// separator characters, at most `limit` characters.
[[nodiscard]] QString shown(const QString &text, qsizetype limit = 300);

} // namespace velmorix::maildir
