#pragma once
// The watcher of local web servers. (Least shape: stopped; the sites issue knocks on the ports.)

#include "singleton.h"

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
    /// Opens the local site on this port in the browser. (Comes with the sites issue.)
    Q_INVOKABLE void openSite(int port) { Q_UNUSED(port) }

private:
    SiteWatch() = default;
};

} // namespace velmorix
