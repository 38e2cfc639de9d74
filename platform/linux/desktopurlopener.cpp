/*
 * Passes the address to Qt; the success result is not reported.
 */
#include "platform/linux/desktopurlopener.h"

#include <QtGui/QDesktopServices>

namespace velmorix::platform {

void DesktopUrlOpener::open(const QUrl &url) { QDesktopServices::openUrl(url); }

} // namespace velmorix::platform
