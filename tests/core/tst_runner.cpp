/*
 * Runs real programs through Runner and checks what comes back: the output as text, or an error
 * number with no text. Work is posted as a function that receives the means to run a program, and
 * its outcome arrives later in a callback, so the tests keep the event loop turning until it is
 * there. The remaining tests cover the time limit, which must also end a program's children, and
 * the order of several posted jobs. They need a Unix system with sh, printf and sleep, and /proc.
 */
#include "app/core/runner.h"
#include "testmain.h"

#include <QtCore/QThread>
#include <QtTest/QSignalSpy>

using namespace velmorix;
using namespace Qt::StringLiterals;

// Lets the type travel in a QVariant, which the data columns for expected texts depend on.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestRunner : public QObject {
    Q_OBJECT

    RunOutcome runAndWait(Runner &runner, const QStringList &argv, QThread **on = nullptr) {
        std::optional<RunOutcome> got;
        runner.post(
            [argv](const Runner::Exec &exec) { return exec(argv); },
            [&](const RunOutcome &o) {
                got = o;
                if (on)
                    *on = QThread::currentThread();
            });
        // On failure QTRY_VERIFY executes a plain return, which a function with a result cannot
        // contain. The lambda takes that return, and the line below then reports -1 for an outcome
        // that did not arrive.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 10000); }();
        return got.value_or(RunOutcome{std::nullopt, -1});
    }

private Q_SLOTS:
    void outcomes_data() {
        QTest::addColumn<QStringList>("argv");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<int>("error");
        QTest::addRow("output") << QStringList{u"printf"_s, u"a b\\n"_s} << std::optional<QString>(u"a b\n"_s) << 0;
        // Success without output is an empty text, whereas the failing rows below have no text at
        // all.
        QTest::addRow("no output") << QStringList{u"true"_s} << std::optional<QString>(u""_s) << 0;
        // A program's own exit status is passed on as the error; the other failures use Runner's
        // constants.
        QTest::addRow("exit status") << QStringList{u"sh"_s, u"-c"_s, u"exit 3"_s} << std::optional<QString>() << 3;
        QTest::addRow("not installed") << QStringList{u"velmorix-no-such-program"_s} << std::optional<QString>()
                                       << Runner::missing;
        QTest::addRow("nothing to run") << QStringList{} << std::optional<QString>() << Runner::missing;
        // $$ is the shell's own process id, so the shell dies by a signal and leaves no exit
        // status.
        QTest::addRow("killed") << QStringList{u"sh"_s, u"-c"_s, u"kill -9 $$"_s} << std::optional<QString>()
                                << Runner::crashed;
        // An argument is one argument, whatever it holds: no shell reads it.
        QTest::addRow("argument stays whole") << QStringList{u"printf"_s, u"%s"_s, u"$(id); `id` | x"_s}
                                              << std::optional<QString>(u"$(id); `id` | x"_s) << 0;
    }
    void outcomes() {
        QFETCH(QStringList, argv);
        QFETCH(std::optional<QString>, text);
        QFETCH(int, error);
        Runner runner(u"test"_s, std::chrono::seconds(5));
        QThread *on = nullptr;
        const RunOutcome o = runAndWait(runner, argv, &on);
        QCOMPARE(o.text, text);
        QCOMPARE(o.error, error);
        QCOMPARE(on, QThread::currentThread()); // handed back on the runner's own thread
    }

    void timeLimitEndsWhatTheProgramStarted() {
        Runner runner(u"test"_s, std::chrono::milliseconds(300));
        QTemporaryDir dir;
        // The shell writes the process id of its background sleep here, then waits. That gives the
        // test a way to find the child after the shell is gone.
        const QString mark = dir.filePath(u"child"_s);
        QElapsedTimer took;
        took.start();
        // The child keeps the output open; it must end with its parent.
        const RunOutcome o = runAndWait(runner, {u"sh"_s, u"-c"_s, u"sleep 30 & echo $! > '%1'; wait"_s.arg(mark)});
        QCOMPARE(o.error, Runner::timedOut);
        QVERIFY(!o.text);
        // Well below the 30 seconds of the sleep, which would otherwise hold the output open.
        QVERIFY(took.elapsed() < 2000);
        const QString child = QString::fromLatin1(test::readFile(mark)).trimmed();
        QVERIFY(!child.isEmpty());
        // The state letter follows the last ')', since the program name in brackets may itself
        // hold spaces or brackets. In "123 (sleep) Z" the bracket is at 10 and the letter at 12. Z
        // counts as ended: the process is dead and only waits to be collected. An empty read means
        // it is gone altogether.
        const auto ended = [&] {
            const QByteArray stat = test::readFile(u"/proc/"_s + child + u"/stat"_s);
            return stat.isEmpty() || stat.mid(stat.lastIndexOf(')') + 2, 1) == "Z";
        };
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 5000);
    }

    void workRunsOneAtATimeInOrder() {
        // The number is captured by value, as the work may run after the loop has moved on.
        Runner runner(u"test"_s, std::chrono::seconds(5));
        QStringList seen;
        for (int i = 0; i < 5; ++i)
            runner.post([i](const Runner::Exec &exec) { return exec({u"printf"_s, QString::number(i)}); },
                        [&](const RunOutcome &o) { seen << *o.text; });
        QTRY_COMPARE(seen, (QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    }
};

VELMORIX_TEST_MAIN(TestRunner)
#include "tst_runner.moc"
