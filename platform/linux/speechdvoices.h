#pragma once
#include "platform/voices.h"

namespace velmorix::platform {

/// The voices of speech-dispatcher (started on demand, as its clients do), asked on a worker
/// thread.
class SpeechdVoices final : public Voices {
public:
    void list(std::function<void(QList<Voice>)> done) override;
};

} // namespace velmorix::platform
