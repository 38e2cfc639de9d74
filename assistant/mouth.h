#pragma once
// Speech output: the sentences of the answers, spoken one after another through the desktop's
// synthesiser, and the count of those not yet finished.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

namespace velmorix {

class Mouth : public QObject {
    Q_OBJECT
public:
    /// The voice for a text (empty for the synthesiser's default).
    using VoiceFor = std::function<QString(const QString &)>;
    explicit Mouth(VoiceFor voiceFor = {});
    ~Mouth() override;
    /// Queues the sentence, cleaned of markdown; one without letters or digits is dropped.
    void speak(const QString &sentence);
    /// Utterances queued or being spoken.
    [[nodiscard]] int waiting() const { return m_waiting; }
    /// Stops at once and forgets the queue and the utterance being spoken.
    void stop();
Q_SIGNALS:
    /// The last queued utterance ended.
    void quiet();

private:
    void sayNext();
    void ended(int id);
    void countDown();

    VoiceFor m_voiceFor;
    QStringList m_queue;
    std::optional<int> m_current;
    int m_waiting = 0;
    int m_generation = 0;
};

} // namespace velmorix
