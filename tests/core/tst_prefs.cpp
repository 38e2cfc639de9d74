/*
 * Checks the stored user settings from both sides: values set through the Prefs singleton are
 * looked up in the ini file, and ini text written by hand is read back through Prefs. The
 * singleton and the file outlive a single test, so every test starts from a removed file and a
 * reload, and a test that changes the file directly has to reload before it reads. Limits apply
 * when a value is read, while the file keeps the number it was given. The last tests cover the
 * tabs, where the stored order, the hidden names and the tabs on offer together decide what is
 * shown.
 */
#include "app/core/language.h"
#include "app/core/prefs.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QSignalSpy>
#include <sys/stat.h>

using namespace velmorix;
using namespace Qt::StringLiterals;

// The tests delete the settings file, and one removes its whole folder, so XDG_CONFIG_HOME must
// point at a place the run may wipe. The path comes from openSettingsFile() at each call, which
// keeps the tests on the file the settings code itself opens.
class TestPrefs : public QObject {
    Q_OBJECT
    QString file() const { return openSettingsFile()->fileName(); }
    // Goes around the setters, so the text can hold values a typed setter could not write, such as
    // hotkey=maybe. The reload comes last, because Prefs has to take up the new text in place of
    // what it read before.
    void writeSettings(const QByteArray &ini) {
        test::writeFile(file(), ini);
        Prefs::instance().reload();
    }

private Q_SLOTS:
    // QtTest runs this before each test function and again before each data row, so no row sees
    // what the previous one stored. The file has to go before the reload, or Prefs would take the
    // old values in again.
    void init() {
        platform::fake().reset();
        QFile::remove(file());
        Prefs::instance().reload();
    }

    void settingsFileLivesInTheUsersConfigFolder() {
        QCOMPARE(file(), qEnvironmentVariable("XDG_CONFIG_HOME") + u"/Velmorix/Velmorix.ini"_s);
    }

    void emptySettingsGiveDefaultsAndStayEmpty() {
        auto &p = Prefs::instance();
        QCOMPARE(p.palette(), u"black"_s);
        QCOMPARE(p.language(), u"system"_s);
        QVERIFY(p.hidden().isEmpty());
        QVERIFY(p.hotkey());
        QVERIFY(p.followMouse());
        // QCOMPARE on doubles allows a tiny relative error, so 0.18 need not match bit for bit.
        QCOMPARE(p.hoverDelay(), 0.18);
        QVERIFY(p.showClock());
        QVERIFY(!p.clipboardOn());
        QVERIFY(p.glass());
        QVERIFY(p.badges());
        QVERIFY(!p.devices());
        QVERIFY(!p.realWave());
        QVERIFY(p.musicWings());
        // Against 0.0 that relative error shrinks to nothing: only an exact zero passes.
        QCOMPARE(p.extraWidth(), 0.0);
        QCOMPARE(p.extraHeight(), 0.0);
        QVERIFY(p.order().isEmpty());
        (void)p.shownTabs();
        // With no language stored the answer comes from the fake platform, which init() has just
        // reset.
        QVERIFY(prefersTurkish() == false);
        // Registered defaults are never written: reading everything left no file behind.
        QVERIFY(!QFile::exists(file()) || openSettingsFile()->allKeys().isEmpty());
    }

    // The rows fix the ranges: width reads within -20 to 60 and height within -6 to 16. Each row
    // puts both numbers on the same side, so 100 and 20 come back as 60 and 16.
    void clampsOnReadingOnly_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addRow("above") << QByteArray("extraWidth=100\nextraHeight=20\n") << 60.0 << 16.0;
        QTest::addRow("below") << QByteArray("extraWidth=-50\nextraHeight=-10\n") << -20.0 << -6.0;
        QTest::addRow("inside") << QByteArray("extraWidth=12.5\nextraHeight=-3\n") << 12.5 << -3.0;
    }
    void clampsOnReadingOnly() {
        QFETCH(QByteArray, stored);
        QFETCH(double, width);
        QFETCH(double, height);
        // The key lines need the [General] header in front, the section in which QSettings keeps
        // keys without a group.
        writeSettings("[General]\n" + stored);
        QCOMPARE(Prefs::instance().extraWidth(), width);
        QCOMPARE(Prefs::instance().extraHeight(), height);
        // The stored numbers stay as they are until the setting is assigned.
        QCOMPARE(test::readFile(file()), "[General]\n" + stored);
    }

    void assignmentWritesBackAndNotifies() {
        auto &p = Prefs::instance();
        // The spies must exist before the setters run, since a QSignalSpy counts only what is
        // emitted after it is made.
        QSignalSpy hot(&p, &Prefs::hotkeyChanged);
        QSignalSpy tabs(&p, &Prefs::tabsChanged);
        p.setHotkey(false);
        p.setPalette(u"ocean"_s);
        p.setHoverDelay(0.5);
        p.setExtraWidth(100); // written unclamped
        p.setHidden({u"mail"_s, u"notes"_s});
        p.setOrder({u"music"_s, u"home"_s});
        QCOMPARE(hot.count(), 1);
        // Two signals for two setters: the hidden tabs and the tab order share tabsChanged.
        QCOMPARE(tabs.count(), 2);
        // Without this reload the checks below could be answered from memory and would say nothing
        // about the file.
        p.reload();
        QVERIFY(!p.hotkey());
        QCOMPARE(p.palette(), u"ocean"_s);
        QCOMPARE(p.hoverDelay(), 0.5);
        QCOMPARE(p.extraWidth(), 60.0);
        // The same setting seen twice: the file holds the 100 that was assigned, while the getter
        // above cuts it to 60.
        QCOMPARE(openSettingsFile()->value(u"extraWidth"_s).toDouble(), 100.0);
        QCOMPARE(p.hidden(), (QSet<QString>{u"mail"_s, u"notes"_s}));
        QCOMPARE(p.order(), (QStringList{u"music"_s, u"home"_s}));
    }

    // The second row starts with a folder of mode 0755 and a file of mode 0644, so it asks for
    // existing permissions to be narrowed, not just for new files to be created narrowly.
    void settingsFileIsOwnerOnlyInAPrivateFolder_data() {
        QTest::addColumn<bool>("wideBefore");
        QTest::addRow("first write") << false;
        QTest::addRow("wider file and folder before") << true;
    }
    void settingsFileIsOwnerOnlyInAPrivateFolder() {
        QFETCH(bool, wideBefore);
        const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + u"/Velmorix"_s;
        const QString path = folder + u"/Velmorix.ini"_s;
        // Gives the permission bits only, without the file type. The struct starts zeroed, so a
        // path that does not exist yields 0 and fails the comparisons below instead of passing by
        // chance.
        const auto mode = [](const QString &p) {
            struct stat st {};
            ::stat(QFile::encodeName(p).constData(), &st);
            return int(st.st_mode & 07777);
        };
        // init() removes the file but leaves its folder, and the first row needs the folder to be
        // absent as well.
        QDir(folder).removeRecursively();
        if (wideBefore) {
            test::writeFile(path, "[General]\npalette=ocean\n");
            // chmod sets the mode exactly, whatever umask the process started with, so the wide
            // starting point is the same on every machine.
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        }
        // An open umask: whatever QSettings creates on its own would be open to all.
        const mode_t umask = ::umask(0);
        // The reload also falls under the open umask, so anything created while opening the
        // settings is covered, not only what the write creates.
        Prefs::instance().reload();
        Prefs::instance().setPalette(u"sunset"_s);
        ::umask(umask);
        // The umask is put back before the first comparison, because a failing QCOMPARE leaves the
        // function at once and later tests would then run with an umask of 0.
        QCOMPARE(mode(folder), 0700);
        QCOMPARE(mode(path), 0600);
        // The new value must be in the file too: the right mode on a file that lost the write
        // would not be enough.
        QVERIFY(test::readFile(path).contains("palette=sunset"));
    }

    void unreadableValuesGiveDefaults() {
        // In an ini file a comma makes a list, so "a, b" is no longer a text and palette falls
        // back to black. The reverse case is tabOrder=home: without a comma it is read as a plain
        // text, yet must come out as a list of one name.
        writeSettings("[General]\npalette=a, b\nhotkey=maybe\nhoverDelay=soon\ntabOrder=home\n");
        auto &p = Prefs::instance();
        QCOMPARE(p.palette(), u"black"_s);
        QVERIFY(p.hotkey());
        QCOMPARE(p.hoverDelay(), 0.18);
        QCOMPARE(p.order(), QStringList{u"home"_s});
    }

    // Every declared setting: its property, a value other than its default, and the line
    // today's file holds for it.
    void everySettingRoundTrips_data() {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("line");
        QTest::addRow("palette") << QByteArray("palette") << QVariant(u"ocean"_s) << QByteArray("palette=ocean");
        QTest::addRow("language") << QByteArray("language") << QVariant(u"tr"_s) << QByteArray("language=tr");
        // The key in the file is hiddenTabs, not the property's name. One name is enough here, as
        // hidden() gives a QSet, which has no fixed order to compare a longer line with.
        QTest::addRow("hidden") << QByteArray("hidden") << QVariant(QStringList{u"mail"_s})
                                << QByteArray("hiddenTabs=mail");
        QTest::addRow("hotkey") << QByteArray("hotkey") << QVariant(false) << QByteArray("hotkey=false");
        QTest::addRow("followMouse") << QByteArray("followMouse") << QVariant(false) << QByteArray("followMouse=false");
        QTest::addRow("hoverDelay") << QByteArray("hoverDelay") << QVariant(0.5) << QByteArray("hoverDelay=0.5");
        QTest::addRow("showClock") << QByteArray("showClock") << QVariant(false) << QByteArray("showClock=false");
        QTest::addRow("clipboardOn") << QByteArray("clipboardOn") << QVariant(true) << QByteArray("clipboardOn=true");
        QTest::addRow("glass") << QByteArray("glass") << QVariant(false) << QByteArray("glass=false");
        QTest::addRow("badges") << QByteArray("badges") << QVariant(false) << QByteArray("badges=false");
        QTest::addRow("devices") << QByteArray("devices") << QVariant(true) << QByteArray("devices=true");
        QTest::addRow("realWave") << QByteArray("realWave") << QVariant(true) << QByteArray("realWave=true");
        QTest::addRow("musicWings") << QByteArray("musicWings") << QVariant(false) << QByteArray("musicWings=false");
        // The two extra sizes must lie inside their ranges in this table, since a clamped value
        // would not read back equal to what was set.
        QTest::addRow("extraWidth") << QByteArray("extraWidth") << QVariant(12.5) << QByteArray("extraWidth=12.5");
        QTest::addRow("extraHeight") << QByteArray("extraHeight") << QVariant(-3.0) << QByteArray("extraHeight=-3");
        // Here too the key differs from the property: order is stored as tabOrder, with its names
        // joined by a comma and a space.
        QTest::addRow("order") << QByteArray("order") << QVariant(QStringList{u"music"_s, u"home"_s})
                               << QByteArray("tabOrder=music, home");
    }
    void everySettingRoundTrips() {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(QByteArray, line);
        auto &p = Prefs::instance();
        // If the value equalled the default, the reads below would pass even when nothing had been
        // stored.
        QVERIFY(p.property(property) != value);
        // setProperty returns false for a name that is not a declared property, so a misspelt row
        // stops here.
        QVERIFY(p.setProperty(property, value));
        // The whole file is compared, which shows two things: the setter has reached the disk by
        // the time it returns, and it wrote this one key and no other. It relies on init() having
        // removed the file.
        QCOMPARE(test::readFile(file()), "[General]\n" + line + "\n");
        p.reload();
        QCOMPARE(p.property(property), value);
        // A file holding only that line, as today's code wrote it, reads the same.
        writeSettings("[General]\n" + line + "\n");
        QCOMPARE(p.property(property), value);
    }

    void existingFileReadsAsBefore() {
        // A file as a user has it today, other modules' keys included; those stay untouched.
        const QByteArray ini = "[General]\nagentFolder.claude=~/.claude\nagentQuietOpen=true\nagents=claude\n"
                               "badges=false\nclipboardOn=true\ndevices=true\nextraHeight=20\nextraWidth=-4.5\n"
                               "followMouse=false\nglass=false\nhiddenTabs=mail, notes\nhotkey=false\n"
                               "hoverDelay=0.3\nlanguage=tr\nmusicWings=false\npalette=sunset\nrealWave=true\n"
                               "showClock=false\ntabOrder=code, home\nwelcomed=true\n";
        writeSettings(ini);
        auto &p = Prefs::instance();
        QCOMPARE(p.palette(), u"sunset"_s);
        QCOMPARE(p.language(), u"tr"_s);
        QCOMPARE(p.hidden(), (QSet<QString>{u"mail"_s, u"notes"_s}));
        QVERIFY(!p.hotkey());
        QVERIFY(!p.followMouse());
        QCOMPARE(p.hoverDelay(), 0.3);
        QVERIFY(!p.showClock());
        QVERIFY(p.clipboardOn());
        QVERIFY(!p.glass());
        QVERIFY(!p.badges());
        QVERIFY(p.devices());
        QVERIFY(p.realWave());
        QVERIFY(!p.musicWings());
        QCOMPARE(p.extraWidth(), -4.5);
        // The stored 20 is above the limit and reads as 16, while the width of -4.5 is inside its
        // range and comes through unchanged.
        QCOMPARE(p.extraHeight(), 16.0);
        QCOMPARE(p.order(), (QStringList{u"code"_s, u"home"_s}));
        QVERIFY(prefersTurkish());
        // Byte for byte the same after all the reads: neither the clamped 16 nor a new key order
        // has been written back.
        QCOMPARE(test::readFile(file()), ini);
    }

    void unreadableOrOutOfRangeValuesReadAsToday_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("read");
        QTest::addRow("text given a list")
            << QByteArray("language=a, b") << QByteArray("language") << QVariant(u"system"_s);
        // This row and the next belong together. If any odd word counted as true, this one would
        // still pass; the devices row, where an odd word gives false, shows that the setting's own
        // default is used.
        QTest::addRow("flag on by default, not a flag")
            << QByteArray("glass=sometimes") << QByteArray("glass") << QVariant(true);
        QTest::addRow("flag off by default, not a flag")
            << QByteArray("devices=maybe") << QByteArray("devices") << QVariant(false);
        // An empty value is not treated as an unreadable one: showClock is on by default, yet
        // reads as off here.
        QTest::addRow("empty flag is off") << QByteArray("showClock=") << QByteArray("showClock") << QVariant(false);
        QTest::addRow("yes is on") << QByteArray("clipboardOn=yes") << QByteArray("clipboardOn") << QVariant(true);
        QTest::addRow("0 is off") << QByteArray("badges=0") << QByteArray("badges") << QVariant(false);
        QTest::addRow("number not a number")
            << QByteArray("extraWidth=wide") << QByteArray("extraWidth") << QVariant(0.0);
        // The exponent form is accepted as a number and then clamped to -6. Had it been refused,
        // the default of 0 would come back.
        QTest::addRow("number far below")
            << QByteArray("extraHeight=-1e9") << QByteArray("extraHeight") << QVariant(-6.0);
        QTest::addRow("unbounded number kept")
            << QByteArray("hoverDelay=7") << QByteArray("hoverDelay") << QVariant(7.0);
        // The result is a list without entries, not a list holding one empty name.
        QTest::addRow("empty list") << QByteArray("tabOrder=") << QByteArray("order") << QVariant(QStringList());
    }
    void unreadableOrOutOfRangeValuesReadAsToday() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, read);
        writeSettings("[General]\n" + line + "\n");
        QCOMPARE(Prefs::instance().property(property), read);
    }

    void shownTabsAndMoves_data() {
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QString>("moved");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("storedAfter");
        QTest::addColumn<QStringList>("shownAfter");
        // The moved tab takes the target's position. Going down the list it lands behind the
        // target: home leaves position 0, code and assistant shift up, and home ends at position
        // 2. The move also stores the full list of 14 names, although nothing was stored before.
        QTest::addRow("home onto assistant")
            << QStringList() << QStringList() << u"home"_s << u"assistant"_s
            << QStringList{u"code"_s, u"assistant"_s, u"home"_s, u"music"_s, u"mail"_s, u"search"_s, u"calendar"_s,
                           u"todo"_s, u"notes"_s, u"clipboard"_s, u"shelf"_s, u"tools"_s, u"health"_s, u"system"_s}
            << QStringList{u"code"_s, u"assistant"_s, u"home"_s, u"music"_s, u"search"_s, u"calendar"_s,
                           u"todo"_s, u"notes"_s, u"clipboard"_s, u"shelf"_s, u"tools"_s, u"health"_s, u"system"_s};
        // Going up the list the tab lands in front of its target. The hidden notes keep their
        // place in the stored list and are left out only of the shown one.
        QTest::addRow("assistant onto home, notes hidden")
            << QStringList() << QStringList{u"notes"_s} << u"assistant"_s << u"home"_s
            << QStringList{u"assistant"_s, u"home"_s, u"code"_s, u"music"_s, u"mail"_s, u"search"_s, u"calendar"_s,
                           u"todo"_s, u"notes"_s, u"clipboard"_s, u"shelf"_s, u"tools"_s, u"health"_s, u"system"_s}
            << QStringList{u"assistant"_s, u"home"_s, u"code"_s, u"music"_s, u"search"_s, u"calendar"_s,
                           u"todo"_s, u"clipboard"_s, u"shelf"_s, u"tools"_s, u"health"_s, u"system"_s};
        // "mail" is not offered here, yet a move keeps its stored place.
        QTest::addRow("mail kept while unavailable")
            << QStringList{u"mail"_s, u"home"_s} << QStringList() << u"home"_s << u"mail"_s
            << QStringList{u"home"_s, u"mail"_s, u"search"_s, u"calendar"_s, u"todo"_s, u"notes"_s, u"clipboard"_s,
                           u"shelf"_s, u"tools"_s, u"health"_s, u"system"_s, u"code"_s, u"assistant"_s, u"music"_s}
            << QStringList{u"home"_s, u"search"_s, u"calendar"_s, u"todo"_s, u"notes"_s, u"clipboard"_s,
                           u"shelf"_s, u"tools"_s, u"health"_s, u"system"_s, u"code"_s, u"assistant"_s, u"music"_s};
        // A move onto itself must not expand the stored list, so it stays at one name. The shown
        // list still starts with home: it has no natural predecessor to follow, so it goes ahead
        // of code.
        QTest::addRow("onto itself changes nothing")
            << QStringList{u"code"_s} << QStringList() << u"code"_s << u"code"_s << QStringList{u"code"_s}
            << QStringList{u"home"_s, u"code"_s, u"assistant"_s, u"music"_s, u"search"_s, u"calendar"_s, u"todo"_s,
                           u"notes"_s, u"clipboard"_s, u"shelf"_s, u"tools"_s, u"health"_s, u"system"_s};
    }
    void shownTabsAndMoves() {
        QFETCH(QStringList, order);
        QFETCH(QStringList, hidden);
        QFETCH(QString, moved);
        QFETCH(QString, target);
        QFETCH(QStringList, storedAfter);
        QFETCH(QStringList, shownAfter);
        auto &p = Prefs::instance();
        p.setOrder(order);
        p.setHiddenList(hidden);
        p.moveTab(moved, target);
        // Both lists are checked, because a stored order can be right while the filtering of
        // hidden or unavailable tabs is wrong, and the reverse.
        QCOMPARE(p.order(), storedAfter);
        QCOMPARE(p.shownTabNames(), shownAfter);
    }

    void unknownNamesStayStoredUntilAMove() {
        auto &p = Prefs::instance();
        p.setOrder({u"radio"_s, u"code"_s});
        // radio names no tab and is skipped, and home, missing from the stored order, goes ahead
        // of code. Reading this must leave the stored names alone, as the next line checks.
        QCOMPARE(p.shownTabs().first(), Tab::home);
        QCOMPARE(p.order(), (QStringList{u"radio"_s, u"code"_s}));
        // A move writes the order anew from the known tabs, and that is the point where radio is
        // lost.
        p.moveTab(Tab::home, Tab::code);
        QVERIFY(!p.order().contains(u"radio"_s));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included here,
// after the class.
VELMORIX_TEST_MAIN(TestPrefs)
#include "tst_prefs.moc"
