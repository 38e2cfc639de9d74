/*
 * Makes each change of the "clipboardOn" setting call the store's start().
 */
#include "clipboard/clipboardstore.h"

#include "app/core/prefs.h"

namespace velmorix {

ClipboardStore::ClipboardStore() {
    connect(&Prefs::instance(), &Prefs::clipboardOnChanged, this, &ClipboardStore::start);
}

} // namespace velmorix
