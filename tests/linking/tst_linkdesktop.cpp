// Linking claude on the desktop: the real folder dialog under Xvfb chooses ~/.claude, the hook
// command written there runs in bash and waits for "Allow once" in the code tab, and unlinking
// takes the entries out again.
#include "agents/Agents/agenthub.h"
#include "agents/Agents/hookfiles.h"
#include "agents/Agents/hooks.h"
#include "app/core/language.h"
#include "app/core/prefs.h"
#include "linkfixture.h"
#include "viewhost.h"
#include "platform/linux/linuxfolderpicker.h"
#include "testmain.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtQuick/QQuickItem>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QPushButton>

using namespace velmorix;
using namespace Qt::StringLiterals;
using nlohmann::json;

namespace {

using test::ownCommand;
using test::readJson;
QQuickItem *find(QQuickItem *root, const QString &name) { return test::findItem(root, name, true); }

} // namespace

// Qt Test runs initTestCase() once and then the single test slot. The folder picker is the real
// one here, while the clock is still the fake one, so time that the island waits on passes only
// where the test advances it.
class TestLinkDesktop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        Language::instance().apply();
        Prefs::instance().setLanguage(u"en"_s);
        platform::current().set<platform::FolderPicker>(std::make_unique<platform::LinuxFolderPicker>());
    }

    void claudeIsLinkedAndAskedFromTheIsland() {
        const QString folder = QDir::homePath() + u"/.claude"_s;
        QDir().mkpath(folder);
        test::writeFile(folder + u"/settings.json"_s, R"({"model": "opus"})");

        // the user presses "Connect" in the dialog, which opened on ~/.claude
        QString shown;
        // connectAgent(Agent) returns only after the modal dialog is done, so nothing written
        // after that call could press a button. The timer has to be running beforehand; its ticks
        // are delivered by the dialog's own event loop.
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            // Until the dialog is up, activeModalWidget() gives null or some other widget and the
            // cast gives null, so the next tick tries again.
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the click, so that no later tick presses a dialog that is already
            // closing.
            poll.stop();
            shown = dialog->directory().absolutePath();
            auto *box = dialog->findChild<QDialogButtonBox *>();
            QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
        });
        poll.start();
        auto &hub = AgentHub::instance();
        hub.connectAgent(Agent::claude);
        QCOMPARE(shown, folder);
        QCOMPARE(hub.linkedList(), QStringList{u"claude"_s});
        const json settings = readJson(folder + u"/settings.json"_s);
        QCOMPARE(settings["model"].get<std::string>(), "opus");
        // The backup is compared byte for byte, since it must be the file as it was before the
        // merge; the merged file is only compared by its values.
        QCOMPARE(test::readFile(folder + u"/settings.json.velmorix-backup"_s), QByteArray(R"({"model": "opus"})"));

        QVERIFY(test::serverListens());

        test::ViewHost host;
        QQuickItem *tab = host.show("import Velmorix.Code\nCodeTab { width: 680; height: 234 }");
        QVERIFY2(tab, qPrintable(host.error()));

        QProcess hook;
        // The command is taken from the settings file on disk, so what bash runs is exactly what
        // linking wrote there.
        hook.start(u"bash"_s, {u"-c"_s, ownCommand(settings, "PermissionRequest")});
        QVERIFY(hook.waitForStarted());
        hook.write(R"({"session_id":"d1","hook_event_name":"PermissionRequest","cwd":"/srv/site",)"
                   R"("tool_name":"Bash","tool_input":{"command":"make deploy"}})");
        // Closing the channel gives the command end of input; one that reads its input to the end
        // would otherwise keep waiting and never send the request.
        hook.closeWriteChannel();
        QTRY_VERIFY(find(tab, u"allowOnce"_s));
        QVERIFY(hook.state() == QProcess::Running); // waiting for the answer
        platform::fake().clock.advance(0.8);
        QVERIFY(host.click(find(tab, u"allowOnce"_s)));
        // The comma expression moves the fake clock 0.1 s on every retry and then looks at the
        // process. Without the advance, a wait measured on the fake clock would never end; the
        // 10000 ms limit is real time.
        QTRY_VERIFY_WITH_TIMEOUT((platform::fake().clock.advance(0.1), hook.state() == QProcess::NotRunning), 10000);
        QCOMPARE(hook.exitCode(), 0);
        QCOMPARE(hook.readAllStandardOutput(), Hooks::decisionReply(true));
        host.reset();

        hub.disconnectAgent(Agent::claude);
        // Compared as parsed JSON, so formatting doesn't matter, but an empty "hooks" object left
        // behind would fail.
        QVERIFY(readJson(folder + u"/settings.json"_s) == json::parse(R"({"model": "opus"})"));
        QVERIFY(hub.linked().isEmpty());
    }
};

VELMORIX_WIDGETS_TEST_MAIN(TestLinkDesktop)
#include "tst_linkdesktop.moc"
