// The main() of every QML test executable: the fake platform is installed before the engine
// exists, and the static QML modules are found under qrc:/qt/qml.
#include "platform/fake/fakeplatform.h"

#include <QtQml/QQmlEngine>
#include <QtQuickTest/quicktest.h>

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() { velmorix::platform::installFake(); }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

QUICK_TEST_MAIN_WITH_SETUP(velmorix, Setup)

#include "qmltestmain.moc"
