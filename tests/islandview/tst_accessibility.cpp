// The desktop's reduce-motion setting, read from GNOME's settings with the real gsettings tool
// (its keyfile backend in the test's own config folder); no session bus, so no portal answers.
#include "platform/linux/desktopaccessibility.h"
#include "testmain.h"

#include <QtCore/QProcess>
#include <QtTest/QSignalSpy>

using namespace velmorix::platform;
using namespace Qt::StringLiterals;

namespace {
void setAnimations(const QString &value) {
    QProcess p;
    p.start(u"gsettings"_s, {u"set"_s, u"org.gnome.desktop.interface"_s, u"enable-animations"_s, value});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
}
} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void animationsOffIsReduceMotion();
};

void TestAccessibility::animationsOffIsReduceMotion() {
    setAnimations(u"false"_s);
    DesktopAccessibility a;
    QSignalSpy changed(&a, &Accessibility::changed);
    QTRY_VERIFY(a.reduceMotion());
    QCOMPARE(changed.size(), 1);
    QVERIFY(!a.reduceTransparency()); // no Linux desktop has a common setting for it
}

VELMORIX_DESKTOP_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
