#pragma once
// Level bars of the sound the computer plays.
// stand-in: the sound output tap; gives no levels.

#include "app/core/singleton.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <optional>

namespace velmorix {

class SoundWave : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QList<float> bars READ barList NOTIFY barsChanged)
    VELMORIX_SINGLETON(SoundWave)
public:
    /// The service does its work. While it does not, its rows in the settings window stay disabled.
    static constexpr bool built = false;
    /// Back to the state it had when made.
    void resetState() { setBars(std::nullopt); }
    /// Four band levels, or none while no real levels are available.
    [[nodiscard]] const std::optional<std::array<float, 4>> &bars() const { return m_bars; }
    /// `bars` for QML: empty when there are none.
    [[nodiscard]] QList<float> barList() const {
        return m_bars ? QList<float>(m_bars->begin(), m_bars->end()) : QList<float>();
    }
    /// Publishes the latest band levels, or none (the level tap and tests).
    void setBars(const std::optional<std::array<float, 4>> &bars) {
        if (bars == m_bars)
            return;
        m_bars = bars;
        Q_EMIT barsChanged();
    }
    /// Starts or stops the level tap by "realWave" and whether music plays; runs again whenever
    /// "realWave" is assigned. (There is no tap yet: nothing starts.)
    void update() {}

Q_SIGNALS:
    void barsChanged();

private:
    SoundWave();
    std::optional<std::array<float, 4>> m_bars;
};

} // namespace velmorix
