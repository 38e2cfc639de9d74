// The notice sounds map to the freedesktop sound theme installed on this machine, and play
// through one player process at a time that says nothing on our standard error.
#include "platform/linux/themesounds.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>
#include <QtTest/QTest>
#include <fcntl.h>
#include <unistd.h>

using namespace velmorix::platform;
using namespace Qt::StringLiterals;

namespace {
/// The player processes this process has started and that still run.
int players() {
    int n = 0;
    const QString parent = QString::number(::getpid());
    for (const QString &pid : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        QFile stat(u"/proc/"_s + pid + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (line.contains("(paplay)") && fields.size() > 1 && fields[0] != "Z" && fields[1] == parent.toLatin1())
            ++n;
    }
    return n;
}
} // namespace

class TestSounds : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void themeFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::addRow("Ping") << u"Ping"_s << u"/usr/share/sounds/freedesktop/stereo/message.oga"_s;
        QTest::addRow("Glass") << u"Glass"_s << u"/usr/share/sounds/freedesktop/stereo/complete.oga"_s;
        QTest::addRow("Tink") << u"Tink"_s << u"/usr/share/sounds/freedesktop/stereo/bell.oga"_s;
        QTest::addRow("unknown") << u"Basso"_s << QString();
    }
    void themeFiles() {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(ThemeSounds::file(ThemeSounds::themeName(name), {u"/nonexistent"_s, u"/usr/share"_s}), file);
        if (!file.isEmpty())
            QVERIFY(QFileInfo(file).size() > 0);
    }

    void firstDataFolderWins() {
        const QString dir = QDir::tempPath() + u"/sounds-first"_s;
        velmorix::test::writeFile(dir + u"/sounds/freedesktop/stereo/message.oga"_s, "x");
        QCOMPARE(ThemeSounds::file(u"message"_s, {dir, u"/usr/share"_s}),
                 dir + u"/sounds/freedesktop/stereo/message.oga"_s);
        QCOMPARE(ThemeSounds::file(u"message"_s, {u"/nonexistent"_s}), QString());
    }

    // No sound server runs here, so every player fails and says so on its standard error.
    void oneQuietPlayerAtATime() {
        QTemporaryFile err;
        QVERIFY(err.open());
        const int saved = ::dup(STDERR_FILENO);
        ::dup2(err.handle(), STDERR_FILENO);
        int most = 0;
        {
            ThemeSounds sounds;
            for (int i = 0; i < 200; ++i) {
                sounds.play(i % 2 ? u"Ping"_s : u"Glass"_s);
                most = std::max(most, players());
                if (i % 20 == 0)
                    QCoreApplication::processEvents();
            }
            QVERIFY(QTest::qWaitFor([&] { return !sounds.playing(); }, 10000));
            sounds.play(u"Basso"_s); // unknown: nothing starts
            QVERIFY(!sounds.playing());
            sounds.play(u"Ping"_s); // after the last one ended, the next plays
            QVERIFY(sounds.playing());
            QVERIFY(QTest::qWaitFor([&] { return !sounds.playing(); }, 10000));
        }
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        QCOMPARE(most, 1);
        QCOMPARE(players(), 0);
        QCOMPARE(err.readAll(), QByteArray());
    }
};

VELMORIX_TEST_MAIN(TestSounds)
#include "tst_sounds.moc"
