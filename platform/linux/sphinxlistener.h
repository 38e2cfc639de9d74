#pragma once
#include "platform/speech.h"

#include <QtCore/QString>
#include <atomic>
#include <memory>
#include <thread>

namespace velmorix::platform {

/// Listens to the default PulseAudio (or PipeWire) source at 16 kHz mono on a thread of its own
/// and recognises English with PocketSphinx and Debian's model. PocketSphinx's end of an
/// utterance after a short pause only starts the next one: every result carries the whole
/// transcript, and the last one comes on a stop or an error.
class SphinxListener final : public Listener {
    Q_OBJECT
public:
    SphinxListener();
    ~SphinxListener() override;
    std::optional<Failure> start(const QString &language, int session) override;
    void stop() override;

private:
    struct Decoder;
    void run(void *stream, int session);

    std::unique_ptr<Decoder> m_decoder; // made on the first session's thread, kept after
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

} // namespace velmorix::platform
