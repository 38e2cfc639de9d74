#include "clipboardstore.h"

#include "prefs.h"

namespace velmorix {

ClipboardStore::ClipboardStore() {
    connect(&Prefs::instance(), &Prefs::clipboardOnChanged, this, &ClipboardStore::start);
}

} // namespace velmorix
