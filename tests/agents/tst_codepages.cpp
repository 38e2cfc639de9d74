// The code tab's prompts and sites sections as the user sees them: a new prompt, the empty
// states, deleting, copying, dictating; a local site's row with its state line, and a typed port.
#include "agents/Code/dictation.h"
#include "agents/Code/prompts.h"
#include "agents/Code/sitewatch.h"
#include "app/core/json.h"
#include "app/core/language.h"
#include "app/core/prefs.h"
#include "app/core/resets.h"
#include "app/core/setting.h"
#include "island/Requests/islandrequests.h"
#include "testmain.h"
#include "viewhost.h"

#include <QtCore/QDir>
#include <QtGui/QClipboard>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtQuick/QQuickItem>
#include <QtTest/QSignalSpy>

using namespace velmorix;
using namespace Qt::StringLiterals;

using test::findAll;
using test::findItem;

// Loads one QML pane per test into a hosted window, drives it with clicks and property writes, and
// checks both what the pane shows and what the shared objects behind it hold. Those shared objects
// outlive a single test, so init() resets them first and a test that needs its own prompts saves
// them before load(). Items are looked up by object name below the loaded pane. State in the
// stores is mostly compared at once, while changes on screen are often awaited, because they may
// need a turn of the event loop.
class TestCodePages : public QObject {
    Q_OBJECT
    test::ViewHost host;
    // Points into the scene that host shows, so cleanup() clears it together with the host.
    QQuickItem *page = nullptr;

    // A null result is how the tests state that an item is not on screen.
    QQuickItem *shown(const QString &name) { return findItem(page, name, true); }
    // A failed QVERIFY returns from this helper only; the calling test is marked failed but runs
    // on.
    void click(QQuickItem *item) { QVERIFY(host.click(item)); }
    void load(const QByteArray &type) {
        // The type name is pasted into the QML source, so it must be an element that these two
        // imports provide.
        QQuickItem *root = host.show("import QtQuick\nimport Velmorix.Code\nRectangle { width: 680; height: 234; color: \"black\"\n  " +
                                     type + " { objectName: \"page\"; anchors.fill: parent } }");
        QVERIFY2(root, qPrintable(host.error()));
        page = findItem(root, u"page"_s, false);
    }

private Q_SLOTS:
    void init() {
        platform::fake().reset();
        QDir folder(appSupportFolder());
        // entryList() returns a finished list, so removing files inside the loop does not disturb
        // it. Subfolders stay.
        for (const QString &f : folder.entryList(QDir::Files))
            folder.remove(f);
        openSettingsFile()->clear();
        resetShared();
        Prefs::instance().setLanguage(u"en"_s);
        Language::instance().apply();
    }
    // Qt Test also runs this after a failed test, so no pane is carried into the next one.
    void cleanup() {
        host.reset();
        page = nullptr;
    }

    void newPromptDeleteAndTheEmptyState() {
        saveJSON(QList<Prompt>{}, u"prompts"_s);
        // Makes the store take up the empty list just saved; without a saved list it starts with
        // five prompts, as selectingAndDeletingShowsTheFirst() relies on.
        PromptStore::instance().resetState();
        load("PromptPane");
        QVERIFY(shown(u"promptsEmpty"_s));
        QVERIFY(!shown(u"promptDetail"_s));
        click(shown(u"newPrompt"_s));
        QCOMPARE(PromptStore::instance().count(), 1);
        QVERIFY(QTest::qWaitFor([&] { return shown(u"promptDetail"_s) != nullptr; }));
        QVERIFY(!shown(u"promptsEmpty"_s));
        QCOMPARE(shown(u"headline"_s)->property("text").toString(), u"Empty"_s);
        QVERIFY(!shown(u"copyPrompt"_s)->isEnabled());
        // Typing writes the prompt; its row shows the first line.
        shown(u"promptEditor"_s)->setProperty("text", u"\n  Run the tests  \nand fix"_s);
        // The store keeps the text exactly as typed, with its leading line break and spaces. Only
        // the row's headline skips the blank first line and trims, giving "Run the tests".
        QCOMPARE(PromptStore::instance().items().first().text, u"\n  Run the tests  \nand fix"_s);
        QVERIFY(QTest::qWaitFor([&] { return shown(u"headline"_s)->property("text").toString() == u"Run the tests"_s; }));
        QVERIFY(shown(u"copyPrompt"_s)->isEnabled());
        click(shown(u"copyPrompt"_s));
        QCOMPARE(QGuiApplication::clipboard()->text(), u"\n  Run the tests  \nand fix"_s);
        bool toast = false;
        // Not every recorded request need carry a popup, so it is tested before its title is read.
        for (const auto &r : islandRequests().recorded())
            toast |= r.popup && r.popup->title == u"Prompt copied"_s;
        QVERIFY(toast);
        click(shown(u"deletePrompt"_s));
        QCOMPARE(PromptStore::instance().count(), 0);
        QVERIFY(QTest::qWaitFor([&] { return shown(u"promptsEmpty"_s) != nullptr; }));
    }

    void dictatingIntoThePrompt() {
        Dictation::provideToIsland();
        saveJSON(QList<Prompt>{{QUuid::createUuid(), u"Fix"_s}}, u"prompts"_s);
        PromptStore::instance().resetState();
        auto &listener = platform::fake().listener;
        load("PromptPane");
        auto *dictate = shown(u"dictate"_s);
        QCOMPARE(dictate->property("label").toString(), u"Speak the prompt"_s);
        QVERIFY(!shown(u"listening"_s));
        click(dictate);
        // The permission answer arrives through the event loop, so dictation is not yet on right
        // after the click.
        QTRY_VERIFY(Dictation::instance().on());
        QCOMPARE(dictate->property("label").toString(), u"Stop listening"_s);
        QVERIFY(shown(u"listening"_s));
        QVERIFY(islandRequests().keepsOpen(Tab::code));
        // The words show in the editor as they are recognised, after the prompt's text.
        listener.hear(u"the"_s);
        // Each report replaces the one before: "Fix" becomes "Fix the" and then "Fix the tests",
        // not "Fix the the tests".
        listener.hear(u"the tests"_s);
        QTRY_COMPARE(shown(u"promptEditor"_s)->property("text").toString(), u"Fix the tests"_s);
        QCOMPARE(PromptStore::instance().items().first().text, u"Fix the tests"_s);
        click(dictate);
        // Stopping takes effect within the click, so nothing is awaited until the listening mark
        // has to disappear.
        QVERIFY(!Dictation::instance().on());
        QVERIFY(!listener.running);
        QVERIFY(!islandRequests().keepsOpen(Tab::code));
        QTRY_VERIFY(!shown(u"listening"_s));
        // Copying stops dictation first.
        click(dictate);
        QTRY_VERIFY(Dictation::instance().on());
        click(shown(u"copyPrompt"_s));
        QVERIFY(!Dictation::instance().on());
        QCOMPARE(QGuiApplication::clipboard()->text(), u"Fix the tests"_s);
        // A refusal is said under the editor.
        listener.refused = true;
        click(dictate);
        QTRY_VERIFY(shown(u"dictationError"_s));
        QCOMPARE(shown(u"dictationError"_s)->property("text").toString(),
                 u"Allow the microphone and speech recognition in your desktop's settings."_s);
        QVERIFY(!Dictation::instance().on());
    }

    void selectingAndDeletingShowsTheFirst() {
        load("PromptPane");
        QCOMPARE(findAll(page, u"headline"_s).size(), 5);
        // A copy, so the ids and texts can still be compared after the store has lost an entry.
        const QList<Prompt> before = PromptStore::instance().items();
        click(findAll(page, u"headline"_s)[2]);
        QCOMPARE(PromptStore::instance().selected(), std::optional(before[2].id));
        QVERIFY(QTest::qWaitFor([&] { return shown(u"promptEditor"_s)->property("text").toString() == before[2].text; }));
        click(shown(u"deletePrompt"_s));
        // Deleting the third prompt selects the first one, not a neighbour of the deleted one.
        QVERIFY(QTest::qWaitFor([&] { return shown(u"promptEditor"_s)->property("text").toString() == before[0].text; }));
        QCOMPARE(PromptStore::instance().count(), 4);
    }

    void aSiteRowAndATypedPort() {
        QTcpServer server;
        // No port is given, so the system picks a free one. The server runs on the test's own
        // thread and answers only while the event loop turns, as it does inside qWaitFor().
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    s->readAll();
                    const QByteArray body = "<title>Orders API</title>";
                    s->write("HTTP/1.1 503 X\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    // Closes only after the pending bytes are written, so the whole answer goes
                    // out.
                    s->disconnectFromHost();
                });
            }
        });
        const int port = server.serverPort();
        load("SiteList");
        QVERIFY(SiteWatch::instance().visible());
        // Until the first round shown ends: the spinner, never the empty text.
        if (!SiteWatch::instance().scanned()) {
            QVERIFY(shown(u"sitesWaiting"_s));
            QVERIFY(!shown(u"sitesNone"_s));
        }
        auto *field = shown(u"portField"_s);
        field->setProperty("text", u"no digits"_s);
        // Emits the field's signal directly, in place of a key press. Text without a number
        // changes the hint and empties the field.
        QMetaObject::invokeMethod(field, "submitted");
        QCOMPARE(field->property("prompt").toString(), u"Type a number, like 4000"_s);
        QCOMPARE(field->property("text").toString(), QString());
        // The number is taken out of the surrounding text, so a pasted address works as well as a
        // bare port.
        field->setProperty("text", u"localhost:%1"_s.arg(port));
        QMetaObject::invokeMethod(field, "submitted");
        QCOMPARE(field->property("prompt").toString(), u"Watch another port, like 4000"_s);
        QVERIFY(SiteWatch::instance().watched().contains(port));
        // The next shown round lists it.
        QVERIFY(QTest::qWaitFor([&] {
            // A new round starts only when none is running, and rounds repeat until the port is
            // listed or 20 seconds pass.
            if (!SiteWatch::instance().busy())
                SiteWatch::instance().scan();
            for (const Site &s : SiteWatch::instance().up())
                if (s.port == port)
                    return true;
            return false;
        }, 20000));
        QQuickItem *name = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            for (QQuickItem *n : findAll(page, u"siteName"_s))
                if (n->property("text").toString() == u"Orders API"_s)
                    name = n;
            return name != nullptr;
        }));
        // Climbs two levels from the name to the row, so this line depends on how the row nests
        // its items.
        QQuickItem *row = name->parentItem()->parentItem();
        // A site that answers with an error status still counts as up: it is listed under its page
        // title, with the 503 in its state line.
        QCOMPARE(findItem(row, u"siteState"_s, true)->property("text").toString(), u"Error 503  ·  localhost:%1"_s.arg(port));
        QCOMPARE(findItem(row, u"bell"_s, true)->property("label").toString(), u"Stop watching"_s);
        click(findItem(row, u"openSite"_s, true));
        // Comparing the whole list also proves that the click opened exactly one address.
        QCOMPARE(platform::fakeUrlOpener().opened, QList<QUrl>{QUrl(u"http://localhost:%1/"_s.arg(port))});
        click(findItem(row, u"bell"_s, true));
        QVERIFY(!SiteWatch::instance().watched().contains(port));
        // Leaving the page slows the watcher to its background rhythm: nothing watched, no timer.
        host.view()->hide();
        page->setVisible(false);
        QVERIFY(!SiteWatch::instance().visible());
        // An empty value means no timer at all, not a long interval. It relies on the bell click
        // above having taken the port off the watch list.
        QCOMPARE(SiteWatch::instance().timerInterval(), std::nullopt);
    }
};

// The class with Q_OBJECT sits in a .cpp file, so the generated .moc has to be included after it.
VELMORIX_TEST_MAIN(TestCodePages)
#include "tst_codepages.moc"
