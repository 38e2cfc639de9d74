#pragma once
// The voice and text assistant: the conversation, the brain that answers it, the keys and
// consent of the web brains, and one answer task per question. Every piece of an answer and every
// end carries the ticket of its question: a reset moves the ticket on and disowns it all.

#include "app/core/recordlist.h"
#include "app/core/singleton.h"
#include "assistant/brain.h"
#include "assistant/ear.h"
#include "assistant/mouth.h"
#include "assistant/speechtext.h"
#include "platform/clock.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace velmorix {

class AnswerJob;

class Assistant : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(double level READ level NOTIFY changed)
    Q_PROPERTY(QString brain READ brainName WRITE setBrainName NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool spoken READ spoken WRITE setSpoken NOTIFY changed)
    Q_PROPERTY(bool streaming READ streaming NOTIFY changed)
    Q_PROPERTY(QString heard READ heard NOTIFY changed)
    Q_PROPERTY(QString model READ model WRITE setModel NOTIFY changed)
    Q_PROPERTY(QVariantList models READ models NOTIFY changed)
    Q_PROPERTY(QVariantList brains READ brains NOTIFY changed)
    Q_PROPERTY(RecordListBase *turns READ turnList CONSTANT)
    Q_PROPERTY(QString localModel READ localModel WRITE setLocalModel NOTIFY changed)
    Q_PROPERTY(int localModelPort READ localModelPort WRITE setLocalModelPort NOTIFY changed)
    VELMORIX_SINGLETON(Assistant)
public:
    /// Back to the state it had when made.
    void resetState();
    /// Registers with the island what it shows and keeps open for this feature; once, at start-up.
    static void provideToIsland();
    /// The assistant can listen: "Talk to the assistant" and its hot key are offered.
    static constexpr bool built = true;

    /// Listening ends when nothing was heard for this long, and a heard question is asked when
    /// the transcript stayed the same for the shorter time.
    static constexpr std::chrono::milliseconds silenceLimit{8000};
    static constexpr std::chrono::milliseconds pauseLimit{1500};

    enum class State { idle, listening, thinking, speaking };
    Q_ENUM(State)

    /// The conversation keeps this many turns; a question goes with at most the last 20.
    static constexpr int maxTurns = 40;
    static constexpr int historyTurns = 20;
    /// An error reply's body is read up to this many bytes.
    static constexpr int maxErrorBody = 20'001;

    [[nodiscard]] State state() const { return m_state; }
    /// Sets the state (the assistant's own engine and tests).
    void setState(State state);
    /// The microphone input level, 0…1.
    [[nodiscard]] double level() const { return m_level; }
    void setLevel(double level);
    [[nodiscard]] Brain brain() const { return m_brain; }
    [[nodiscard]] QString brainName() const { return rawValue(m_brain); }
    /// Chooses the brain: a different one stops what runs, clears the error and is remembered.
    void setBrain(Brain brain);
    void setBrainName(const QString &raw);
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] bool spoken() const { return m_spoken; }
    void setSpoken(bool spoken);
    [[nodiscard]] bool streaming() const { return m_streaming; }
    [[nodiscard]] QString heard() const { return m_heard; }
    [[nodiscard]] const QList<Turn> &turns() const { return m_turns; }
    [[nodiscard]] RecordListBase *turnList() { return &m_turnList; }
    [[nodiscard]] qint64 ticket() const { return m_ticket; }
    /// The chosen brain's model id, and its menu: a list of {id, name, chosen}.
    [[nodiscard]] QString model() const { return chosenModel(m_brain); }
    [[nodiscard]] QVariantList models() const;
    /// Every brain for the views: {brain, title, vendor, symbol, light, dark, connected, consent}.
    [[nodiscard]] QVariantList brains() const;

    /// Stores the model id for the chosen brain, or for `brain`; an id not in its table is
    /// ignored.
    Q_INVOKABLE void setModel(const QString &id);
    Q_INVOKABLE void setModelFor(const QString &brain, const QString &id);
    /// A brain's model menu: a list of {id, name, chosen}.
    Q_INVOKABLE QVariantList modelsOf(const QString &brain) const;
    /// The model the local server is asked for (its first when empty), and its port on 127.0.0.1.
    [[nodiscard]] QString localModel() const { return assistantSettings::localModel.read(); }
    void setLocalModel(const QString &model);
    [[nodiscard]] int localModelPort() const { return int(assistantSettings::localModelPort.read()); }
    void setLocalModelPort(int port);

    /// Starts listening when the chosen brain is ready; a microphone or recogniser that cannot
    /// start shows why in `error`.
    Q_INVOKABLE void startListening();
    /// Idle: starts listening. Listening: asks what was heard, or stops when nothing was.
    /// Thinking or speaking: stops.
    Q_INVOKABLE void toggle();
    /// Stops whatever runs and frees the microphone; the state becomes idle.
    Q_INVOKABLE void reset();
    /// Empties the conversation after a reset (the tab's clear action).
    Q_INVOKABLE void clear();
    /// Records a question and starts its answer; blank questions, and any while the chosen brain
    /// is not ready, do nothing.
    Q_INVOKABLE void ask(const QString &text, bool byVoice = false);
    /// Recomputes `ready`: the local brain always; a web brain with consent and a stored key.
    Q_INVOKABLE void updateReady();

    /// Keeps an API key for the chosen brain (or `brain`) in the desktop's keyring, replacing the
    /// one stored, and records consent. A key that cannot be one, or a keyring that refuses it,
    /// leaves the old key and shows why in `error`.
    Q_INVOKABLE void saveKey(const QString &key);
    Q_INVOKABLE void saveKeyFor(const QString &brain, const QString &key);
    /// Removes a brain's key and consent; the model choice stays.
    Q_INVOKABLE void forgetBrain(const QString &brain);
    Q_INVOKABLE void deleteKey(const QString &brain) { forgetBrain(brain); }
    /// Opens the page of the brain's service where API keys are made, and closes the island so
    /// that the browser is not covered.
    Q_INVOKABLE void openKeyPage(const QString &brain);
    /// A key for this brain is in the keyring (as last read).
    Q_INVOKABLE bool hasKey(const QString &brain) const;
    Q_INVOKABLE bool hasConsentFor(const QString &brain) const;
    [[nodiscard]] std::optional<QString> storedKey(Brain brain) const;
    /// Reads the keys from the keyring again (at start, and when the keyring was unlocked).
    void loadKeys();

    /// Appends a piece of streamed answer text to the answer of ticket `t` (creating the answer
    /// turn on the first piece) and hands the finished sentences to the mouth.
    void addTurn(const QString &piece, qint64 t, std::optional<int> &index, bool speakAlong, QString &tail);
    /// The answer of ticket `t` ended normally, or failed with `failure`.
    void finishAnswer(qint64 t, const std::optional<int> &index, bool speakAlong, QString &tail);
    void failAnswer(qint64 t, const std::optional<int> &index, const QString &failure);

    /// The installed voice to speak `text` with (by its language, then the voices' order), or
    /// the empty text for the synthesiser's default.
    Q_INVOKABLE QString voiceFor(const QString &text) const;
    /// Reads the installed voices again.
    void loadVoices();

    /// Speech output; the assistant keeps the one it is given.
    void setMouth(Mouth *mouth);
    [[nodiscard]] Mouth &mouth() const { return *m_mouth; }

Q_SIGNALS:
    void changed();
    /// A key was saved or removed.
    void keysChanged();

private:
    Assistant();
    void setError(const QString &error);
    void commonEnd();
    void continueConversation();
    void recognized(const QString &text, bool final, qint64 t);
    void levelChanged(double value, qint64 t);
    void quietAfter(qint64 t, std::chrono::milliseconds after);
    void askHeard();
    void runAnswer(qint64 t, bool speakAlong, const QList<Turn> &history, const QString &model);
    void publishTurns();
    QNetworkAccessManager &network();

    enum class KeyState { unread, reading, found, missing, failed };
    struct StoredKey {
        KeyState state = KeyState::unread;
        QString key;
    };
    std::map<Brain, StoredKey> m_keys;
    QList<Voice> m_voices;
    bool m_voicesAsked = false; // the voices are read once, when the first conversation starts

    State m_state = State::idle;
    QList<Turn> m_turns;
    RecordList<Turn> m_turnList;
    QString m_heard;
    double m_level = 0;
    QString m_error;
    Brain m_brain = Brain::apple;
    bool m_ready = true;
    bool m_spoken = true;
    std::unique_ptr<Mouth> m_mouth;
    Ear m_ear;
    platform::Timer m_quiet;
    qint64 m_quietTicket = -1;
    QPointer<AnswerJob> m_job;
    qint64 m_ticket = 0;
    bool m_byVoice = false;
    bool m_streaming = false;
    bool m_spokeThisAnswer = false;
    bool m_turnsDirty = false;
    QNetworkAccessManager *m_network = nullptr;
};

} // namespace velmorix
