#pragma once
// A backend whose library would weigh on a resting process (Tesseract, Evolution Data Server,
// PocketSphinx and PulseAudio, GMime) is built as a module of its own, libvelmorix_<name>.so, and
// loaded the first time it is used. The module exports plain functions; the Qt objects of the
// platform interfaces stay on this side, so nothing of Qt's meta-objects crosses the boundary.

#include <QtCore/QFunctionPointer>

namespace velmorix::platform {

/// The function `entry` of the backend module `module` ("velmorix_eds"): the module is loaded on
/// the first call (beside the build's libraries, else in the "lib" folder next to the executable's
/// folder) and stays loaded for the rest of the run; every later call answers from what the first
/// one found. Null when the module is not installed or lacks the function. Safe from any thread.
QFunctionPointer backendEntry(const char *module, const char *entry);

template <class F>
F backendEntry(const char *module, const char *entry) {
    return reinterpret_cast<F>(backendEntry(module, entry));
}

} // namespace velmorix::platform
