#pragma once
// The watcher of local web servers.
// stand-in: the code tab's list of local sites; stopped, knocks on no port.

#include "app/core/singleton.h"

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

class SiteWatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VELMORIX_SINGLETON(SiteWatch)
public:
    /// Restarts the knock rounds. (Nothing is knocked yet: nothing starts.)
    void rearmTimer() {}
    /// Opens the local site on this port in the browser. (Nothing opens yet.)
    Q_INVOKABLE void openSite(int port) { Q_UNUSED(port) }

private:
    SiteWatch() = default;
};

} // namespace velmorix
