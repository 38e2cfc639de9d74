#pragma once
// What the PocketSphinx module (velmorix_sphinx) offers the listener: hearing the default
// PulseAudio source on a thread of its own. Plain C++ across the module's boundary; the listener
// turns the calls from that thread into its signals.

#include "platform/speech.h"

#include <QtCore/QString>
#include <functional>
#include <optional>

namespace velmorix::platform {

class SphinxEar {
public:
    virtual ~SphinxEar() = default;
    /// Starts hearing in `language`; `loudness` gets each buffer's level and `heard` the whole
    /// transcript so far (the last time with `final` set), both on the ear's thread.
    virtual std::optional<Listener::Failure> start(const QString &language, std::function<void(double)> loudness,
                                                   std::function<void(const QString &, bool)> heard) = 0;
    /// Ends the listening period and waits for its thread; the final result has been given then.
    virtual void stop() = 0;
};

/// The module's entry point: a new ear, owned by the caller.
using MakeSphinxEar = SphinxEar *(*)();

} // namespace velmorix::platform
