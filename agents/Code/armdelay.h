#pragma once
// The short wait before a card's main button comes alive, so that a click meant for whatever
// was under the pointer when the card appeared does not answer it.

#include "platform/clock.h"

#include <QtCore/QObject>
#include <QtQml/QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

/// `ready` turns true `delay` milliseconds (on the monotonic clock) after the item is made, and
/// never false again.
class ArmDelay : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)
public:
    explicit ArmDelay(QObject *parent = nullptr);
    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] int delay() const { return m_delay; }
    void setDelay(int ms);
    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void readyChanged();
    void delayChanged();

private:
    platform::Timer m_timer;
    int m_delay = 800;
    bool m_ready = false;
};

} // namespace velmorix
