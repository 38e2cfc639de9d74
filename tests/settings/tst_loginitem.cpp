// Opening at login through the desktop's autostart folder: the entry passes the desktop's own
// check, goes away again, and an entry that is a link, a folder, hidden or in a folder we may not
// write never leaves the toggle showing what is not so.
#include "testmain.h"

#include "app/core/resets.h"
#include "settings/Settings/loginitem.h"
#include "settings/Settings/settingsform.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmorix;
using namespace Qt::StringLiterals;

// Qt Test calls init() and cleanup() around each data row as well as each plain slot, so what one
// row plants at the entry's path is cleared before the next.
class TestLoginItem : public QObject {
    Q_OBJECT
    QString folder() const { return QFileInfo(loginitem::path()).absolutePath(); }

private Q_SLOTS:
    void init() {
        platform::fake().reset();
        // Removes the autostart path when a row left a plain file there, which removeRecursively()
        // would not touch; on a folder this call fails and the next line does the work.
        QFile::remove(folder());
        QDir(folder()).removeRecursively();
        resetShared();
    }
    // Runs even after a check has failed and left its slot early, so a folder left at 0500 can be
    // emptied by the next init().
    void cleanup() { ::chmod(QFile::encodeName(folder()).constData(), 0755); }

    void writesAValidEntryAndTakesItAway() {
        auto &form = SettingsForm::instance();
        QCOMPARE(loginitem::path(),
                 qEnvironmentVariable("XDG_CONFIG_HOME") + u"/autostart/org.velmorix.Velmorix.desktop"_s);
        QVERIFY(!form.login());
        form.setLoginItem(true);
        QVERIFY(form.login());
        QVERIFY(QFileInfo(loginitem::path()).isFile());
        QProcess validate;
        // Warnings count too: the validator can print them and still exit with 0, so both channels
        // are merged and the output must be empty.
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(u"desktop-file-validate"_s, {loginitem::path()});
        QVERIFY2(validate.waitForFinished(10000), "desktop-file-validate is missing");
        QCOMPARE(validate.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(validate.readAll()), QString());
        const QByteArray text = test::readFile(loginitem::path());
        // The newline right after the closing quote shows that no argument follows the program.
        QVERIFY(text.contains("Exec=\"" + QFile::encodeName(QCoreApplication::applicationFilePath()) + "\"\n"));
        form.setLoginItem(false);
        QVERIFY(!form.login());
        QVERIFY(!QFileInfo::exists(loginitem::path()));
    }

    // Two escapings stack up: quoting puts a backslash before a quote, dollar or backslash, then
    // the key file's string rules double each backslash. So a quote gets two backslashes before it
    // and one backslash becomes four. A percent sign is doubled because a single one starts a
    // field code.
    void execNamesAnyPathQuoted_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("exec");
        QTest::addRow("plain") << u"/usr/bin/velmorix"_s << QByteArray(R"("/usr/bin/velmorix")");
        QTest::addRow("space, quote, dollar")
            << u"/opt/my apps/\"v\"$x"_s << QByteArray(R"("/opt/my apps/\\"v\\"\\$x")");
        QTest::addRow("backslash, percent") << u"/a\\b/100%"_s << QByteArray(R"("/a\\\\b/100%%")");
    }
    void execNamesAnyPathQuoted() {
        QFETCH(QString, program);
        QFETCH(QByteArray, exec);
        const auto text = loginitem::entry(program);
        QVERIFY(text);
        // The newlines on both sides make this match the whole Exec line, not a part of it.
        QVERIFY2(text->contains("\nExec=" + exec + "\n"), text->constData());
        test::writeFile(loginitem::path(), *text);
        QCOMPARE(QProcess::execute(u"desktop-file-validate"_s, {loginitem::path()}), 0);
    }
    // The break would end the Exec value and make the rest of the path a second key, so entry()
    // gives no value.
    void aLineBreakInThePathIsRefused() { QVERIFY(!loginitem::entry(u"/tmp/a\nExec=evil"_s)); }

    void whatCountsAsEnabled_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("enabled");
        QTest::addRow("none") << u"none"_s << false;
        QTest::addRow("ours") << u"ours"_s << true;
        QTest::addRow("hidden") << u"hidden"_s << false;
        QTest::addRow("link to an entry") << u"link"_s << true;
        QTest::addRow("dangling link") << u"dangling"_s << false;
        QTest::addRow("a folder") << u"folder"_s << false;
        // Opening a pipe that has no writer blocks, so a plain read of it would hang this row
        // instead of failing it.
        QTest::addRow("a pipe") << u"pipe"_s << false;
        QTest::addRow("autostart is a file") << u"file"_s << false;
    }
    void whatCountsAsEnabled() {
        QFETCH(QString, kind);
        QFETCH(bool, enabled);
        const QByteArray name = QFile::encodeName(loginitem::path());
        if (kind == u"file")
            test::writeFile(folder(), "not a folder");
        else
            QDir().mkpath(folder());
        const QString elsewhere = QDir::homePath() + u"/dotfiles/velmorix.desktop"_s;
        if (kind == u"ours")
            test::writeFile(loginitem::path(), *loginitem::entry(u"/usr/bin/velmorix"_s));
        else if (kind == u"hidden")
            test::writeFile(loginitem::path(), "[Desktop Entry]\nType=Application\nName=V\nExec=v\nHidden=true\n");
        else if (kind == u"link") {
            test::writeFile(elsewhere, *loginitem::entry(u"/usr/bin/velmorix"_s));
            QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(), name.constData()), 0);
        } else if (kind == u"dangling")
            QCOMPARE(::symlink("/nonexistent/velmorix.desktop", name.constData()), 0);
        else if (kind == u"folder")
            QVERIFY(QDir().mkpath(loginitem::path()));
        else if (kind == u"pipe")
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        QCOMPARE(loginitem::enabled(), enabled);
        // The entry was planted without the form, so the shared state is reset before the form is
        // asked for the same answer.
        resetShared();
        QCOMPARE(SettingsForm::instance().login(), enabled);
        if (kind == u"link") {
            // Off takes the link away and leaves the file it led to as it was.
            SettingsForm::instance().setLoginItem(false);
            // exists() follows links and is false for a dangling one, so isSymLink() is needed to
            // show that the link itself is gone.
            QVERIFY(!QFileInfo(loginitem::path()).isSymLink() && !QFileInfo::exists(loginitem::path()));
            QVERIFY(QFileInfo(elsewhere).isFile());
            // On again writes our own file in the link's place, never through it.
            QFile::link(elsewhere, loginitem::path());
            const QByteArray before = test::readFile(elsewhere);
            SettingsForm::instance().setLoginItem(true);
            QVERIFY(!QFileInfo(loginitem::path()).isSymLink());
            QCOMPARE(test::readFile(elsewhere), before);
        }
        // Neither row has room for an entry: a folder holds its name, or a plain file stands where
        // the autostart folder should be.
        if (kind == u"folder" || kind == u"file") {
            SettingsForm::instance().setLoginItem(true);
            QVERIFY(!SettingsForm::instance().login()); // the toggle goes back to the truth
        }
    }

    void aFolderWeMayNotWriteLeavesTheToggleAsItIs() {
        // Root is not held back by the mode bits, so the 0500 folder below would refuse nothing.
        if (::geteuid() == 0)
            QSKIP("root writes into any folder");
        auto &form = SettingsForm::instance();
        QDir().mkpath(folder());
        // With 0500 the folder can be listed and entered, but no file in it can be created,
        // renamed or removed.
        QCOMPARE(::chmod(QFile::encodeName(folder()).constData(), 0500), 0);
        form.setLoginItem(true);
        QVERIFY(!form.login());
        ::chmod(QFile::encodeName(folder()).constData(), 0755);
        // A real entry is made while the folder is writable, so that the second half can test a
        // removal that fails.
        form.setLoginItem(true);
        QCOMPARE(::chmod(QFile::encodeName(folder()).constData(), 0500), 0);
        form.setLoginItem(false);
        QVERIFY(form.login());
        QVERIFY(QFileInfo::exists(loginitem::path()));
    }

    void offIsWrittenAsHiddenWhileTheSystemHasTheSameEntry() {
        // Taking our entry away would let the system's start Velmorix at login.
        const QString system = QDir::homePath() + u"/xdg"_s;
        test::writeFile(system + u"/autostart/org.velmorix.Velmorix.desktop"_s,
                        *loginitem::entry(u"/usr/bin/velmorix"_s));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(system) + ":/etc/xdg");
        auto &form = SettingsForm::instance();
        form.setLoginItem(true);
        form.setLoginItem(false);
        // Put back before the checks, since a failing one returns at once and would leave the
        // changed variable to later tests.
        qputenv("XDG_CONFIG_DIRS", "/etc/xdg");
        QVERIFY(!form.login());
        QVERIFY(test::readFile(loginitem::path()).contains("\nHidden=true\n"));
        QCOMPARE(QProcess::execute(u"desktop-file-validate"_s, {loginitem::path()}), 0);
        QVERIFY(!loginitem::enabled());
    }

    void aReadOnlyEntryIsStillReplacedAndRemoved() {
        auto &form = SettingsForm::instance();
        test::writeFile(loginitem::path(), "[Desktop Entry]\nType=Application\nName=V\nExec=v\nHidden=true\n");
        // Replacing or removing a file takes write permission on its folder, not on the file, so
        // mode 0444 must not stop either; opening the entry to write in place would fail.
        QCOMPARE(::chmod(QFile::encodeName(loginitem::path()).constData(), 0444), 0);
        resetShared();
        QVERIFY(!form.login());
        form.setLoginItem(true);
        QVERIFY(form.login());
        QVERIFY(!test::readFile(loginitem::path()).contains("Hidden=true"));
        form.setLoginItem(false);
        QVERIFY(!QFileInfo::exists(loginitem::path()));
    }
};

VELMORIX_TEST_MAIN(TestLoginItem)
#include "tst_loginitem.moc"
