/*
 * Passes the selection owner's changes on as the compositor's, once watch() is called.
 */
#include "platform/linux/x11compositor.h"

namespace velmorix::platform {

X11Compositor::X11Compositor() { connect(&m_owner, &X11SelectionOwner::changed, this, &Compositor::changed); }

void X11Compositor::watch() { m_owner.watch(); }

} // namespace velmorix::platform
