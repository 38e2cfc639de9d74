// A reminder's alert on a real notification server (dunst on the private session bus): the
// reminder's text arrives as the summary exactly as typed and is shown as plain text, the body
// arrives escaped.

#include "organiser/calendarstore.h"
#include "organiser/notifyuser.h"
#include "platform/clock.h"
#include "platform/linux/desktopnotifications.h"
#include "platform/linux/linuxsystem.h"
#include "platform/sounds.h"
#include "datafolder.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using namespace velmorix;

namespace {
class QuietSounds final : public platform::Sounds {
public:
    void play(const QString &) override {}
};

void installNoticePlatform() {
    auto p = std::make_unique<platform::Platform>();
    p->set<platform::Clock>(std::make_unique<platform::SystemClock>());
    p->set<platform::System>(std::make_unique<platform::LinuxSystem>());
    p->set<platform::Notifications>(std::make_unique<platform::DesktopNotifications>());
    p->set<platform::Sounds>(std::make_unique<QuietSounds>());
    platform::install(std::move(p));
}

QByteArray dunstctl(const QStringList &args) {
    QProcess p;
    p.start(u"dunstctl"_s, args);
    p.waitForFinished(5000);
    return p.readAllStandardOutput();
}
int displayed() {
    const QByteArray out = dunstctl({u"count"_s, u"displayed"_s}).trimmed();
    return out.toInt();
}
/// What dunst holds of each notice it has shown: the fields of its history, newest first.
QList<QJsonObject> history() {
    dunstctl({u"close-all"_s});
    QList<QJsonObject> out;
    QTest::qWait(200);
    const auto data = QJsonDocument::fromJson(dunstctl({u"history"_s})).object()[u"data"_s].toArray();
    for (const auto &n : data.at(0).toArray()) {
        QJsonObject fields;
        const QJsonObject o = n.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            fields[it.key()] = it.value().toObject()[u"data"_s];
        out << fields;
    }
    return out;
}
} // namespace

class TestNotices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        test::freshDataFolder();
    }

    void aReminderReachesTheServerAsTyped() {
        auto &store = CalendarStore::instance();
        store.addReminder(u"<b>rent</b> & bills"_s, platform::clock().now());
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 1, 5000);
        const auto shown = history();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0][u"appname"_s].toString(), u"Velmorix"_s);
        QCOMPARE(shown[0][u"summary"_s].toString(), u"<b>rent</b> & bills"_s);
        // dunst shows the summary as plain text: its own markup escapes the tags we sent
        QVERIFY2(shown[0][u"message"_s].toString().contains(u"&lt;b&gt;rent&lt;/b&gt; &amp; bills"_s),
                 qPrintable(shown[0][u"message"_s].toString()));
        QVERIFY(store.reminders()[0].told);
    }

    void theBodyIsSentEscaped() {
        notifyUser(u"timer"_s, u"Time's up"_s, u"a <i>b</i> & c"_s);
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 1, 5000);
        const auto shown = history();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown[0][u"summary"_s].toString(), u"Time's up"_s);
        QCOMPARE(shown[0][u"body"_s].toString(), u"a &lt;i&gt;b&lt;/i&gt; &amp; c"_s);
        // rendered, the body reads as it was given
        QVERIFY2(shown[0][u"message"_s].toString().endsWith(u"a &lt;i&gt;b&lt;/i&gt; &amp; c"_s),
                 qPrintable(shown[0][u"message"_s].toString()));
    }
};

VELMORIX_TEST_MAIN_APP(QGuiApplication, TestNotices, installNoticePlatform())
#include "tst_notices.moc"
