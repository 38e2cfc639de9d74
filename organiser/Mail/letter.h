#pragma once
// One unread letter as the mail tab lists it: who wrote, the subject, when it was delivered and
// in which account. Only these header fields are ever read; never the message text.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

struct Letter {
    Q_GADGET
    QML_VALUE_TYPE(letter)
    Q_PROPERTY(QString letterId MEMBER id)
    Q_PROPERTY(QString from MEMBER from)
    Q_PROPERTY(QString subject MEMBER subject)
    Q_PROPERTY(QDateTime date MEMBER date)
    Q_PROPERTY(QString account MEMBER account)
    Q_PROPERTY(QString name READ displayName)
    Q_PROPERTY(int hue READ hue)
public:
    /// The account and the file's unique name, "account/unique": Message-IDs collide and can be
    /// forged, a Maildir's unique names do not.
    QString id;
    /// The sender as the From header gives it, decoded ("Name <address>").
    QString from;
    /// The decoded subject; may be empty.
    QString subject;
    /// When it was delivered; invalid when that could not be read.
    QDateTime date;
    /// The account's folder name.
    QString account;
    /// The file's unique name (its name without the ":2," flags).
    QString unique;
    /// The INBOX folder the file was found in.
    QString inbox;
    bool operator==(const Letter &) const = default;

    [[nodiscard]] QString displayName() const;
    [[nodiscard]] int hue() const;
};

/// The sender's name: what stands before " <", without double quotes and blanks around it.
[[nodiscard]] QString senderDisplayName(const Letter &letter);
/// The avatar hue of a name, 0 to 359: h = (h × 31 + scalar) mod 360 over its Unicode scalars.
[[nodiscard]] int nameHue(const QString &text);
/// Newest first; a letter without a date last; equal dates keep their order.
void sortLettersNewestFirst(QList<Letter> &letters);

} // namespace velmorix
