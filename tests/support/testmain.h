#pragma once
// The main() of a test executable: one application object and the fake platform, installed
// before any shared object is created.

#include "platform/fake/fakeplatform.h"

#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace velmorix::test {
/// A folder of the source tree's tests/data.
QString dataPath(const QString &relative);
/// Writes bytes to a file, creating its folders.
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
} // namespace velmorix::test

#define VELMORIX_TEST_MAIN_APP(AppClass, TestClass, installPlatform)                                                   \
    int main(int argc, char **argv) {                                                                                  \
        AppClass app(argc, argv);                                                                                      \
        app.setApplicationName(QStringLiteral("velmorix-test"));                                                       \
        installPlatform;                                                                                               \
        TestClass t;                                                                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&t, argc, argv);                                                                           \
    }

/// A logic or view test on the fake platform.
#define VELMORIX_TEST_MAIN(TestClass) VELMORIX_TEST_MAIN_APP(QGuiApplication, TestClass, ::velmorix::platform::installFake())
/// A test that needs widgets (menus, the tray) on the fake platform.
#define VELMORIX_WIDGETS_TEST_MAIN(TestClass) VELMORIX_TEST_MAIN_APP(QApplication, TestClass, ::velmorix::platform::installFake())
/// A desktop test of the real Linux backends: the test installs what it needs itself.
#define VELMORIX_DESKTOP_TEST_MAIN(TestClass) VELMORIX_TEST_MAIN_APP(QApplication, TestClass, (void)0)
