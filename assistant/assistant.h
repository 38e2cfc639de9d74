#pragma once
// The voice and text assistant as the island sees it: its state, the microphone level and the
// provider that answers.
// stand-in: the voice and text assistant; always idle and silent.

#include "app/core/rawvalue.h"
#include "app/core/singleton.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <utility>

namespace velmorix {

namespace brains {
Q_NAMESPACE

/// The providers that can answer the assistant, in their natural order. The raw value of each is
/// its name ("apple", "claude", "gpt", "gemini").
enum class Brain { apple, claude, gpt, gemini };
Q_ENUM_NS(Brain)

} // namespace brains

using brains::Brain;

/// The provider's two colours, the lighter first.
[[nodiscard]] std::pair<QColor, QColor> brainTints(Brain brain);

class Assistant : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(double level READ level NOTIFY changed)
    Q_PROPERTY(QString brain READ brainName NOTIFY changed)
    VELMORIX_SINGLETON(Assistant)
public:
    /// Back to the state it had when made.
    void resetState();
    /// Registers with the island what it shows and keeps open for this feature; once, at start-up.
    static void provideToIsland();
    /// The assistant can listen and answer. While it cannot, "Talk to the assistant" and its hot
    /// key stay disabled or are not grabbed.
    static constexpr bool built = false;

    enum class State { idle, listening, thinking, speaking };
    Q_ENUM(State)

    [[nodiscard]] State state() const { return m_state; }
    /// Sets the state (the assistant's own engine and tests).
    void setState(State state) {
        if (state == m_state)
            return;
        m_state = state;
        Q_EMIT changed();
    }
    /// The microphone input level, 0…1.
    [[nodiscard]] double level() const { return m_level; }
    [[nodiscard]] Brain brain() const { return m_brain; }
    [[nodiscard]] QString brainName() const { return rawValue(m_brain); }

    /// Sets the microphone level and the provider (the assistant's own engine and tests).
    void setLevel(double level) {
        if (level == m_level)
            return;
        m_level = level;
        Q_EMIT changed();
    }
    void setBrain(Brain brain) {
        if (brain == m_brain)
            return;
        m_brain = brain;
        Q_EMIT changed();
    }
    /// Starts listening. (There is no recogniser yet: nothing starts.)
    Q_INVOKABLE void startListening() {}
    /// Idle: starts listening; otherwise stops the assistant.
    Q_INVOKABLE void toggle();
    /// Stops whatever runs and frees the microphone; the state becomes idle.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void changed();

private:
    Assistant() = default;
    State m_state = State::idle;
    double m_level = 0;
    Brain m_brain = Brain::apple;
};

} // namespace velmorix
