#pragma once
// Short notice sounds, named as the rest of the product names them ("Ping", "Glass", "Tink");
// each backend maps the names to what its desktop has.

#include "platform/platform.h"

#include <QtCore/QString>

namespace velmorix::platform {

class Sounds {
public:
    virtual ~Sounds() = default;
    /// Starts the sound and returns at once; an unknown name or a missing player plays nothing.
    virtual void play(const QString &name) = 0;
};

inline Sounds &sounds() { return current().get<Sounds>(); }

} // namespace velmorix::platform
