#include "agenthub.h"

#include <QtQml/QJSEngine>

namespace velmorix {

AgentHub &AgentHub::instance() {
    static AgentHub *h = new AgentHub;
    return *h;
}

AgentHub *AgentHub::create(QQmlEngine *, QJSEngine *) {
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

} // namespace velmorix
