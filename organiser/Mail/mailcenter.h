#pragma once
// Unread mail.
// stand-in: the unread-mail reader; stopped, reads no mail folder.

#include "app/core/singleton.h"

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

class MailCenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VELMORIX_SINGLETON(MailCenter)
public:
    /// The service does its work. While it does not, its rows in the settings window stay disabled.
    static constexpr bool built = false;
    /// Starts polling the mail folder. (There is no mail backend yet: nothing starts.)
    void start() {}

private:
    MailCenter() = default;
};

} // namespace velmorix
