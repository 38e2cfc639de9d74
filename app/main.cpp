// Velmorix: the island at the top of the screen.
#include "app/appdelegate.h"
#include "app/core/language.h"
#include "platform/linux/linuxplatform.h"

#include <QtQml/QQmlApplicationEngine>
#include <QtWidgets/QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Velmorix"_s);
    QApplication::setDesktopFileName(u"org.velmorix.Velmorix"_s);
    QApplication::setApplicationVersion(QStringLiteral(VELMORIX_VERSION));
    QApplication::setQuitOnLastWindowClosed(false); // the app has no main window
    velmorix::platform::install(velmorix::platform::linuxPlatform());

    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s); // 6.4 does not add it
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    velmorix::Language::instance().addEngine(&engine);

    velmorix::AppDelegate delegate(engine); // the ordered start of every service lives here, once
    if (!delegate.startUp())
        return 0; // another Velmorix already runs and was asked to open
    return app.exec();
}
