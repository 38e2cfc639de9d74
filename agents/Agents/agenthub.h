#pragma once
// The coding-agent hub. (Stand-in: the fields the island reads; the hooks issue builds the hub.)

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace velmorix {

class AgentHub : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool needsAttention READ needsAttention NOTIFY changed)
    Q_PROPERTY(int workingCount READ workingCount NOTIFY changed)
    Q_PROPERTY(int approvalCount READ approvalCount NOTIFY changed)
public:
    static AgentHub &instance();
    static AgentHub *create(QQmlEngine *, QJSEngine *);
    [[nodiscard]] bool needsAttention() const { return false; }
    [[nodiscard]] int workingCount() const { return 0; }
    [[nodiscard]] int approvalCount() const { return 0; }
    void start() {}
Q_SIGNALS:
    void changed();

private:
    AgentHub() = default;
};

} // namespace velmorix
