// The island requests: recorded, with the island's state kept, while no island is installed;
// handed to the island once it is.

#include "island/Island/island.h"
#include "island/Island/islandside.h"
#include "island/Requests/islandrequests.h"
#include "testmain.h"

#include <QtTest/QSignalSpy>

using namespace velmorix;
using namespace Qt::StringLiterals;
using Kind = IslandRequests::Request::Kind;

// Drives the one shared request object first with no island behind it, then with one. Qt Test runs
// the cases in the order they are declared and the last one installs the island, so a case that
// relies on recording has to stand before it. Each case starts by resetting the fake platform and
// then the request state, because both outlive a single case.
class TestRequests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        platform::fake().reset();
        islandRequests().resetState();
    }

    // Runs before the island is installed, as a feature's own test does.
    void withoutAnIslandRequestsAreRecordedAndTheStateKept() {
        auto &requests = islandRequests();
        QVERIFY(!requests.installed());
        QSignalSpy opened(&requests, &IslandRequests::openChanged);
        int taps = 0;
        // The action counts its calls in a local, so running the recorded copy below shows that it
        // is the one passed in.
        requests.showPopup(Popup{u"hand.raised.fill"_s, u"site"_s, u"Waits"_s, {}, {}}, [&] { ++taps; }, 10);
        requests.open(Tab::code, false);
        QVERIFY(requests.isOpen());
        QCOMPARE(requests.tab(), Tab::code);
        requests.toggle(Tab::code); // open on that tab: closes
        QVERIFY(!requests.isOpen());
        // Toggling while closed opens on the given tab. With the open and the close above, that
        // makes three changes of the open state.
        requests.toggle(Tab::search);
        QCOMPARE(requests.tab(), Tab::search);
        QCOMPARE(opened.count(), 3);

        const auto &asked = requests.recorded();
        QCOMPARE(asked.size(), 4);
        QCOMPARE(asked[0].kind, Kind::showPopup);
        QCOMPARE(asked[0].popup->title, u"site"_s);
        QCOMPARE(asked[0].seconds, 10.0);
        asked[0].action();
        QCOMPARE(taps, 1);
        QCOMPARE(asked[1].kind, Kind::open);
        QCOMPARE(asked[1].tab, Tab::code);
        QVERIFY(!asked[1].focus);
        QCOMPARE(asked[3].kind, Kind::toggle);
    }

    void providersAnswerInTheirOwnRulesOnly() {
        auto &requests = islandRequests();
        bool busy = false;
        // The function reads the local through a reference, so changing busy later changes the
        // answer without a new registration.
        requests.provideSign(SignRule::timer, [&](const QDateTime &) { return busy; });
        requests.keepOpenOn(Tab::code, [&] { return busy; });
        requests.keepOpenOn(Tab::code, [] { return false; }); // a later provider adds, not replaces
        const QDateTime now = platform::clock().now();
        QVERIFY(!requests.signHolds(SignRule::timer, now));
        QVERIFY(!requests.keepsOpen(Tab::code));
        busy = true;
        QVERIFY(requests.signHolds(SignRule::timer, now));
        QVERIFY(!requests.signHolds(SignRule::music, now)); // nobody provides it
        QVERIFY(requests.keepsOpen(Tab::code));             // any provider of the tab holds it open
        QVERIFY(!requests.keepsOpen(Tab::home));
        // Takes the timer's function back before the local it refers to goes out of scope.
        requests.provideSign(SignRule::timer, nullptr);
    }

    void dropsGoToTheTabsTakerOrElsewhere() {
        auto &requests = islandRequests();
        QList<QUrl> onTools, elsewhere;
        const QList<QUrl> files{QUrl::fromLocalFile(u"/tmp/a.png"_s)};
        QVERIFY(!requests.drop(Tab::home, files));
        requests.takeDrops(Tab::tools, [&](const QList<QUrl> &f) { onTools = f; });
        // Without a tab this is the fallback: a drop on tools goes to its own taker and leaves
        // this list empty, while music has none and its files land here.
        requests.takeDrops(std::nullopt, [&](const QList<QUrl> &f) { elsewhere = f; });
        QVERIFY(requests.drop(Tab::tools, files));
        QCOMPARE(onTools, files);
        QVERIFY(elsewhere.isEmpty());
        QVERIFY(requests.drop(Tab::music, files));
        QCOMPARE(elsewhere, files);
    }

    void onceInstalledTheIslandAnswersAndItsStateIsMirrored() {
        installIsland();
        auto &requests = islandRequests();
        auto &island = Island::instance();
        requests.showPopup(Popup{u"checkmark.circle.fill"_s, u"shop: done"_s, u"All green."_s, {}, {}}, nullptr, 8);
        QVERIFY(island.popup());
        QCOMPARE(island.popup()->title, u"shop: done"_s);
        requests.select(Tab::music);
        QCOMPARE(island.tab(), Tab::music);
        QCOMPARE(requests.tab(), Tab::music);
        // Set on the island itself, not through the requests, to show that state also travels
        // back.
        island.setOpen(true);
        QVERIFY(requests.isOpen());
        // A minute ahead of the fake clock, so a time read straight from that clock would not
        // match.
        island.setNow(platform::clock().now().addSecs(60));
        QCOMPARE(requests.now(), island.now());
        QVERIFY(requests.recorded().isEmpty());
    }
};

VELMORIX_TEST_MAIN(TestRequests)
#include "tst_requests.moc"
