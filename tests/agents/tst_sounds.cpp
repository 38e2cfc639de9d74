// The notice sounds map to the freedesktop sound theme installed on this machine.
#include "platform/linux/themesounds.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

using namespace velmorix::platform;
using namespace Qt::StringLiterals;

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
        QCOMPARE(ThemeSounds::file(u"message"_s, {dir, u"/usr/share"_s}), dir + u"/sounds/freedesktop/stereo/message.oga"_s);
        QCOMPARE(ThemeSounds::file(u"message"_s, {u"/nonexistent"_s}), QString());
    }
};

VELMORIX_TEST_MAIN(TestSounds)
#include "tst_sounds.moc"
