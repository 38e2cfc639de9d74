#pragma once
// The speech voices installed on this desktop, as the speech service lists them.

#include "platform/platform.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>

namespace velmorix::platform {

class Voices {
public:
    struct Voice {
        QString name;
        QString language; ///< "en", "en-US", "tr" …
    };
    virtual ~Voices() = default;
    /// Lists the voices without blocking; `done` runs later on the main thread, with an empty
    /// list when there is no speech service.
    virtual void list(std::function<void(QList<Voice>)> done) = 0;
};

inline Voices &voices() { return current().get<Voices>(); }

} // namespace velmorix::platform
