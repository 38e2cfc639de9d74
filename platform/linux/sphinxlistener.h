#pragma once
#include "platform/speech.h"

#include <memory>

namespace velmorix::platform {

class SphinxEar;

/// Listens to the default PulseAudio (or PipeWire) source at 16 kHz mono on a thread of its own
/// and recognises English with PocketSphinx and Debian's model. PocketSphinx's end of an
/// utterance after a short pause only starts the next one: every result carries the whole
/// transcript, and the last one comes on a stop or an error. PocketSphinx and PulseAudio live in
/// the module velmorix_sphinx, loaded the first time the listener starts.
class SphinxListener final : public Listener {
    Q_OBJECT
public:
    SphinxListener();
    ~SphinxListener() override;
    std::optional<Failure> start(const QString &language, int session) override;
    void stop() override;

private:
    std::unique_ptr<SphinxEar> m_ear; // made on the first start, kept after (its decoder with it)
};

} // namespace velmorix::platform
