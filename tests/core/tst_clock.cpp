#include "platform/clock.h"
#include "testmain.h"

#include <QtCore/QElapsedTimer>

using namespace velmorix;

namespace {
void installSystemClock() {
    auto p = std::make_unique<platform::Platform>();
    p->set<platform::Clock>(std::make_unique<platform::SystemClock>());
    platform::install(std::move(p));
}
} // namespace

// The system clock's timers that wait for a time of the wall clock.
class TestClock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aWallClockTimeFiresWhenItComes() {
        platform::Timer timer;
        int fired = 0;
        connect(&timer, &platform::Timer::timeout, this, [&] { ++fired; });
        QElapsedTimer waited;
        waited.start();
        timer.startAt(QDateTime::currentDateTime().addMSecs(300));
        QVERIFY(timer.isActive() && timer.onWallClock());
        QTRY_COMPARE_WITH_TIMEOUT(fired, 1, 5000);
        QVERIFY2(waited.elapsed() >= 250, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(!timer.isActive());
        // Stopped, it stays quiet; started again, it fires again.
        timer.startAt(QDateTime::currentDateTime().addMSecs(100));
        timer.stop();
        QTest::qWait(300);
        QCOMPARE(fired, 1);
        timer.startAt(QDateTime::currentDateTime().addMSecs(-1000)); // already past: at once
        QTRY_COMPARE_WITH_TIMEOUT(fired, 2, 2000);
    }
};

VELMORIX_TEST_MAIN_APP(QCoreApplication, TestClock, installSystemClock())
#include "tst_clock.moc"
