// Start-up on the fake platform: the services start in their fixed order, the status menu
// follows the language, the main menu keeps the language of the launch, the one settings
// window, the welcome notice of the first launch, the hot keys' rules and the quit-time saves.
// What has nothing behind it yet keeps its menu row, disabled, and takes no key from the desktop.
#include "testmain.h"

#include "agents/Terminals/termcenter.h"
#include "app/core/resets.h"
#include "app/appdelegate.h"
#include "app/core/json.h"
#include "app/core/prefs.h"
#include "app/hotkey.h"
#include "app/mainmenu.h"
#include "app/settingswindow.h"
#include "app/statusimage.h"
#include "assistant/assistant.h"
#include "island/Island/island.h"
#include "island/Island/islandcontroller.h"
#include "settings/Updates/updates.h"
#include "startupsteps.h"
#include "tools/Extras/screentext.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QWindow>
#include <QtQml/QQmlEngine>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSystemTrayIcon>

using namespace velmorix;
using namespace velmorix::platform;
using namespace Qt::StringLiterals;

namespace {
QStringList rows(const QMenu *menu) {
    QStringList out;
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? u"---"_s : a->text());
    return out;
}
QKeyCombination combo(Qt::KeyboardModifiers m, Qt::Key k) { return QKeyCombination(m, k); }
const auto CtrlAlt = Qt::ControlModifier | Qt::AltModifier;
/// The ids of the hot keys whose actions exist, in the table's order.
QList<int> builtKeys() {
    QList<int> ids;
    for (const HotKey::Entry &e : HotKey::table())
        if (e.built)
            ids << e.id;
    return ids;
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
    QQmlEngine m_engine;
    std::unique_ptr<AppDelegate> m_app;

    AppDelegate &launch() {
        m_app.reset();
        m_app = std::make_unique<AppDelegate>(m_engine);
        [&] { QVERIFY(m_app->startUp()); }();
        return *m_app;
    }

private Q_SLOTS:
    void init() {
        fake().reset();
        Prefs::instance().setLanguage(u"en"_s);
        Prefs::instance().setHotkey(true);
        Island::instance().hidePopup();
        IslandController::instance().close();
    }
    void cleanup() { m_app.reset(); }

    void startsInOrder() { QCOMPARE(launch().startupSteps(), expectedStartupSteps()); }

    void welcomeOnFirstLaunchOnly() {
        openSettingsFile()->remove(u"welcomed"_s);
        launch();
        QVERIFY(openSettingsFile()->value(u"welcomed"_s).toBool()); // set before the notice shows
        fake().clock.advance(0.79);
        QVERIFY(!Island::instance().popup());
        fake().clock.advance(0.02);
        QVERIFY(Island::instance().popup());
        QCOMPARE(Island::instance().popup()->title, u"Velmorix lives up here"_s);
        QCOMPARE(Island::instance().popup()->text, u"Move the pointer to the top to open it"_s);
        QCOMPARE(Island::instance().popup()->icon, u"hand.point.up.left.fill"_s);
        Island::instance().hidePopup();

        launch();
        fake().clock.advance(2.0);
        QVERIFY(!Island::instance().popup());
    }

    void welcomeTextsFollowTheLanguageWhenShown() {
        openSettingsFile()->remove(u"welcomed"_s);
        launch();
        Prefs::instance().setLanguage(u"tr"_s);
        fake().clock.advance(0.8);
        QVERIFY(Island::instance().popup());
        QCOMPARE(Island::instance().popup()->title, u"Velmorix burada duruyor"_s);
        QCOMPARE(Island::instance().popup()->text, u"Açmak için fareyi yukarı götür"_s);
    }

    void statusMenuFollowsTheLanguage() {
        auto &app = launch();
        QCOMPARE(app.statusItem()->contextMenu(), app.statusMenu());
        const QStringList english{u"Open Velmorix"_s, u"Talk to the assistant"_s, u"Text from the screen"_s,
                                  u"Settings…"_s,     u"Check for updates…"_s,    u"---"_s,
                                  u"Quit Velmorix"_s};
        QCOMPARE(rows(app.statusMenu()), english);
        QCOMPARE(app.statusMenu()->actions()[3]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
        QCOMPARE(app.statusMenu()->actions()[6]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

        Prefs::instance().setLanguage(u"tr"_s);
        const QStringList turkish{u"Velmorix'i aç"_s,   u"Asistanla konuş"_s,         u"Ekrandan metin al"_s,
                                  u"Ayarlar…"_s,        u"Güncellemeleri denetle…"_s, u"---"_s,
                                  u"Velmorix'ten çık"_s};
        QCOMPARE(rows(app.statusMenu()), turkish);
        // The main menu keeps the language of the launch.
        QCOMPARE(app.mainMenu()->quit->text(), u"Quit Velmorix"_s);
        QCOMPARE(app.mainMenu()->closeWindow->text(), u"Close window"_s);
        QCOMPARE(rows(&app.mainMenu()->edit),
                 (QStringList{u"Undo"_s, u"Redo"_s, u"Cut"_s, u"Copy"_s, u"Paste"_s, u"Select All"_s}));

        launch();
        QCOMPARE(m_app->mainMenu()->quit->text(), u"Velmorix'ten çık"_s);
        QCOMPARE(m_app->mainMenu()->closeWindow->text(), u"Pencereyi kapat"_s);
        QCOMPARE(m_app->mainMenu()->edit.title(), u"Edit"_s);
    }

    void statusMenuOpensTheIsland() {
        auto &app = launch();
        app.statusMenu()->actions()[0]->trigger();
        QVERIFY(Island::instance().isOpen());
        IslandController::instance().close();
        AppDelegate::toggleListening(); // the assistant is idle: open on its tab
        QVERIFY(Island::instance().isOpen());
        QCOMPARE(Island::instance().tab(), Tab::assistant);
        app.checkForUpdates(); // the update check closes the island first
        QVERIFY(!Island::instance().isOpen());
    }

    void rowsWithNothingBehindThemSaySo_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("tip");
        QTest::addRow("english") << u"en"_s << u"Not available yet"_s;
        QTest::addRow("turkish") << u"tr"_s << u"Henüz kullanılamıyor"_s;
    }
    void rowsWithNothingBehindThemSaySo() {
        QFETCH(QString, language);
        QFETCH(QString, tip);
        Prefs::instance().setLanguage(language);
        auto &app = launch();
        QVERIFY(app.statusMenu()->toolTipsVisible()); // a menu shows its rows' tips only when told
        const QList<QAction *> rows = app.statusMenu()->actions();
        QCOMPARE(rows.size(), 7);
        const std::pair<int, bool> built[] = {{0, true}, {1, Assistant::built}, {2, ScreenText::built},
                                              {3, true}, {4, Updates::built},   {6, true}};
        for (const auto &[row, on] : built) {
            QVERIFY2(rows[row]->isEnabled() == on, qPrintable(rows[row]->text()));
            QVERIFY2((rows[row]->toolTip() == tip) == !on, qPrintable(rows[row]->text()));
        }
        // A disabled row runs nothing, however it is triggered.
        if (!Assistant::built) {
            rows[1]->trigger();
            QVERIFY(!Island::instance().isOpen());
        }
    }

    void theStatusItemWaitsForATray() {
        fake().tray.setPresent(false);
        auto &app = launch();
        QVERIFY(fake().tray.watching);
        QVERIFY(!app.statusItem()); // made now, it would never reach a tray that starts later
        fake().tray.setPresent(true);
        QVERIFY(app.statusItem());
        QCOMPARE(app.statusItem()->contextMenu(), app.statusMenu());
        QSystemTrayIcon *item = app.statusItem();
        fake().tray.setPresent(false); // the tray restarts: the same item is shown to it again
        fake().tray.setPresent(true);
        QCOMPARE(app.statusItem(), item);
        QVERIFY(item->isVisible());
    }

    void settingsWindowIsMadeOnceAndRetitled() {
        auto &app = launch();
        QVERIFY(!app.settingsWindow());
        Q_EMIT IslandController::instance().settingsRequested();
        SettingsWindow *window = app.settingsWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->size(), QSize(480, 560));
        QCOMPARE(window->windowTitle(), u"Velmorix Settings"_s);
        QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));

        window->move(window->pos() + QPoint(31, 17));
        const QPoint moved = window->pos();
        window->close();
        QVERIFY(!window->isVisible());
        Prefs::instance().setLanguage(u"tr"_s);
        app.statusMenu()->actions()[3]->trigger();
        QCOMPARE(app.settingsWindow(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), u"Velmorix Ayarları"_s);
        QCOMPARE(window->pos(), moved); // centred once, when made
    }

    void ctrlWClosesTheSettingsWindowOnly() {
        auto &app = launch();
        app.showSettings();
        QWidget *window = app.settingsWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!window->isVisible());
        // The shortcut lives on the settings window, not on the application.
        QCOMPARE(app.mainMenu()->closeWindow->shortcutContext(), Qt::WindowShortcut);
        QVERIFY(window->actions().contains(app.mainMenu()->closeWindow));
    }

    void ctrlQQuitsFromAnyWindowOfOurs() {
        auto &app = launch();
        QAction *quit = app.mainMenu()->quit;
        QObject::disconnect(quit, &QAction::triggered, qApp, nullptr); // keep the test running
        QSignalSpy quits(quit, &QAction::triggered);
        QWindow island; // a window that is not a widget, as the island's panel
        island.show();
        QVERIFY(QTest::qWaitForWindowExposed(&island));
        QTest::keyClick(&island, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(quits.size(), 1);
        QTest::keyClick(&island, Qt::Key_W, Qt::ControlModifier); // the island keeps its Ctrl+W
        QCOMPARE(quits.size(), 1);
        QCOMPARE(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    }

    void editActionsWorkOnTheFocusedField_data() {
        // Rows of the Edit menu: 0 Undo, 1 Redo, 2 Cut, 3 Copy, 4 Paste, 5 Select All.
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");
        QTest::addRow("select all") << QList<int>{5} << u"hello world"_s << u"hello world"_s;
        QTest::addRow("cut") << QList<int>{5, 2} << QString() << QString();
        QTest::addRow("cut, undo") << QList<int>{5, 2, 0} << u"hello world"_s << u"hello world"_s;
        QTest::addRow("cut, undo, redo") << QList<int>{5, 2, 0, 1} << QString() << QString();
        QTest::addRow("copy, paste twice") << QList<int>{5, 3, 4, 4} << u"hello worldhello world"_s << QString();
    }
    void editActionsWorkOnTheFocusedField() {
        QFETCH(QList<int>, rows);
        QFETCH(QString, text);
        QFETCH(QString, selected);
        auto &app = launch();
        app.showSettings();
        QWidget *window = app.settingsWindow();
        auto *field = new QLineEdit(window);
        field->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        field->setFocus();
        QTRY_COMPARE(QGuiApplication::focusObject(), field);
        QTest::keyClicks(field, u"hello world"_s);
        const QList<QAction *> edit = app.mainMenu()->edit.actions();
        for (int row : rows)
            edit[row]->trigger();
        QCOMPARE(field->text(), text);
        QCOMPARE(field->selectedText(), selected);
        delete field;
    }

    void quitKeepsTheNotesAndTheFilesOfStandIns_data() {
        QTest::addColumn<QByteArray>("notes");
        QTest::addColumn<bool>("broken");
        QTest::addRow("valid notes") << QByteArray(R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","text":"keep me",)"
                                                   R"("changed":788918400}])")
                                     << false;
        QTest::addRow("broken notes") << QByteArray("[{\"id\":") << true;
    }
    void quitKeepsTheNotesAndTheFilesOfStandIns() {
        // Quitting writes the notes at once: a valid file comes back as it was, a broken one was
        // set aside at start and stays there untouched. The health days are a stand-in that loads
        // nothing, so it writes nothing.
        QFETCH(QByteArray, notes);
        QFETCH(bool, broken);
        const QByteArray days = R"([{"day":"2026-01-01"}])";
        test::writeFile(storePath(u"notes"_s), notes);
        test::writeFile(storePath(u"health"_s), days);
        resetShared(); // the stores read their files as at a start
        auto &app = launch();
        app.saveOnQuit();
        const QStringList aside = QDir(appSupportFolder()).entryList({u"*.bozuk-*"_s}, QDir::Files);
        if (broken) {
            QCOMPARE(aside.size(), 1);
            QVERIFY(aside.first().startsWith(u"notes.bozuk-"_s));
            QCOMPARE(test::readFile(QDir(appSupportFolder()).filePath(aside.first())), notes);
            QCOMPARE(test::readFile(storePath(u"notes"_s)), QByteArray("[]"));
        } else {
            QCOMPARE(aside, QStringList());
            QCOMPARE(test::readFile(storePath(u"notes"_s)), notes);
        }
        QCOMPARE(test::readFile(storePath(u"health"_s)), days);
    }

    void statusImageIsThreeArcs() {
        const QImage image = drawStatusImage(180); // ten pixels a point
        QCOMPARE(image.size(), QSize(180, 180));
        const auto light = [&](double x, double y) { return qGray(image.pixel(int(x * 10), int(y * 10))) > 200; };
        const auto opaque = [&](double x, double y) { return qAlpha(image.pixel(int(x * 10), int(y * 10))) > 200; };
        // The middle of each half circle, in y-down points: the top arc and the two lower ones.
        QVERIFY(light(9, 7.65) && opaque(9, 7.65));
        QVERIFY(light(6.27, 12.37) && opaque(6.27, 12.37));
        QVERIFY(light(11.73, 12.37) && opaque(11.73, 12.37));
        QCOMPARE(qAlpha(image.pixel(90, 108)), 0); // the triangle's centre stays clear
        QCOMPARE(qAlpha(image.pixel(5, 5)), 0);
        // A thin dark outline beside the light stroke.
        bool dark = false;
        for (int dy = -20; dy <= 20; ++dy) {
            const QRgb p = image.pixel(90, 76 + dy);
            dark = dark || (qAlpha(p) > 60 && qGray(p) < 80);
        }
        QVERIFY(dark);
        // The lower arcs mirror each other about the vertical middle.
        const QImage mirrored = image.mirrored(true, false);
        int differ = 0;
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 180; ++x)
                differ += qAbs(qAlpha(image.pixel(x, y)) - qAlpha(mirrored.pixel(x, y))) > 64;
        QVERIFY2(differ < 60, qPrintable(QString::number(differ)));
        QVERIFY(!statusImage().isNull());
        QCOMPARE(&statusImage(), &statusImage()); // drawn once, kept
    }

    // Hot keys on the fake platform.

    void theHotKeyTable() {
        const auto &t = HotKey::table();
        const std::pair<QKeyCombination, bool> rows[] = {
            {combo(Qt::AltModifier, Qt::Key_Space), true},  {combo(CtrlAlt, Qt::Key_V), true},
            {combo(CtrlAlt, Qt::Key_T), ScreenText::built}, {combo(CtrlAlt, Qt::Key_A), Assistant::built},
            {combo(CtrlAlt, Qt::Key_E), ScreenText::built}, {combo(CtrlAlt, Qt::Key_G), TermCenter::built}};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(t[i].id, i + 1);
            QCOMPARE(t[i].keys, rows[i].first);
            QCOMPARE(t[i].built, rows[i].second);
        }
    }

    void hotKeysFollowTheSetting() {
        launch();
        auto &keys = fake().keys;
        // Only combinations with an action behind them are taken from the desktop.
        QCOMPARE(keys.grabbed.size(), size_t(builtKeys().size()));
        for (const HotKey::Entry &e : HotKey::table())
            QCOMPARE(keys.grabbed.count(e.id) ? std::optional(keys.grabbed[e.id]) : std::nullopt,
                     e.built ? std::optional(e.keys) : std::nullopt);
        QCOMPARE(keys.grabbed[1], combo(Qt::AltModifier, Qt::Key_Space));
        QCOMPARE(keys.grabbed[2], combo(CtrlAlt, Qt::Key_V));
        Prefs::instance().setHotkey(false);
        QVERIFY(keys.grabbed.empty());
        QVERIFY(HotKey::instance().refs().isEmpty());
        Prefs::instance().setHotkey(true);
        QCOMPARE(HotKey::instance().refs(), builtKeys());
        HotKey::instance().registerKeys(); // twice in a row: each held once
        QCOMPARE(HotKey::instance().refs(), builtKeys());
        QCOMPARE(keys.grabbed.size(), size_t(builtKeys().size()));

        // One handler however often they are registered: one press, one action.
        QSignalSpy ran(&HotKey::instance(), &HotKey::dispatched);
        QVERIFY(keys.press(combo(CtrlAlt, Qt::Key_V)));
        QVERIFY(ran.isEmpty()); // never inside the platform's handler
        QTRY_COMPARE(ran.size(), 1);
        QTest::qWait(20);
        QCOMPARE(ran.size(), 1);
        QCOMPARE(ran[0][0].toInt(), 2);
    }

    void heldCombinationIsLeftOut() {
        fake().keys.held.insert(combo(Qt::AltModifier, Qt::Key_Space).toCombined());
        launch();
        QList<int> rest = builtKeys();
        rest.removeAll(1);
        QCOMPARE(HotKey::instance().refs(), rest);
        QVERIFY(!fake().keys.press(combo(Qt::AltModifier, Qt::Key_Space)));
    }

    void hotKeyActions() {
        launch();
        auto &island = Island::instance();
        fake().keys.press(combo(CtrlAlt, Qt::Key_V));
        QTRY_VERIFY(island.isOpen());
        QCOMPARE(island.tab(), Tab::clipboard);
        fake().keys.press(combo(CtrlAlt, Qt::Key_V)); // open on that tab: closes
        QTRY_VERIFY(!island.isOpen());
        fake().keys.press(combo(Qt::AltModifier, Qt::Key_Space));
        QTRY_VERIFY(island.isOpen());
        QCOMPARE(island.tab(), Tab::search);
        fake().keys.press(combo(CtrlAlt, Qt::Key_V)); // open on another tab: switches
        QTRY_COMPARE(island.tab(), Tab::clipboard);
        QVERIFY(island.isOpen());
        IslandController::instance().close();
        HotKey::instance().dispatch(4); // as the status menu's "Talk to the assistant"
        QVERIFY(island.isOpen());
        QCOMPARE(island.tab(), Tab::assistant);
    }

    void unknownIdsAreIgnored_data() {
        QTest::addColumn<int>("id");
        QTest::addRow("0") << 0;
        QTest::addRow("7") << 7;
        QTest::addRow("-1") << -1;
    }
    void unknownIdsAreIgnored() {
        QFETCH(int, id);
        launch();
        QSignalSpy ran(&HotKey::instance(), &HotKey::dispatched);
        Q_EMIT fake().keys.pressed(id);
        QTest::qWait(20);
        QVERIFY(ran.isEmpty());
        QVERIFY(!Island::instance().isOpen());
    }

    void offAtLaunchGrabsNothing() {
        Prefs::instance().setHotkey(false);
        launch();
        QVERIFY(fake().keys.grabbed.empty());
        QCOMPARE(fake().keys.grabCalls, 0);
    }
};

VELMORIX_WIDGETS_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
