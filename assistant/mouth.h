#pragma once
// What the assistant asks of speech output: speak a sentence, count the utterances waiting, stop.

#include <QtCore/QObject>
#include <QtCore/QString>

namespace velmorix {

/// Speech output. The one the assistant starts with says nothing (there is no synthesiser yet),
/// so `waiting` stays 0 and answers end in `idle`.
class Mouth : public QObject {
    Q_OBJECT
public:
    ~Mouth() override = default;
    /// Queues the sentence (one without letters or digits is dropped).
    virtual void speak(const QString &sentence) { Q_UNUSED(sentence); }
    /// Utterances queued or being spoken.
    [[nodiscard]] virtual int waiting() const { return 0; }
    /// Stops at once and forgets the queue.
    virtual void stop() {}
Q_SIGNALS:
    /// The last queued utterance ended.
    void quiet();
};

} // namespace velmorix
