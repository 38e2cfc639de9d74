/*
 * Checks the tab list, the colour palettes and the texts that depend on the language. Names stored
 * as text are turned into tabs, put in order and filtered by what the platform offers, while
 * titles, ages, percentages and the locale follow the language setting or, without a usable one,
 * the system's languages. Platform answers come from a fake that tests fill in before they call
 * the code. Prefs, Language and the fake are shared by all tests, so init() resets the fake and
 * the settings, and tests that switch the language end by setting English again.
 */
#include "app/core/ago.h"
#include "app/core/language.h"
#include "app/core/palette.h"
#include "app/core/prefs.h"
#include "app/core/tab.h"
#include "testmain.h"

#include <QtCore/QFile>

using namespace velmorix;
using namespace Qt::StringLiterals;

// names() turns tabs into their stored names, so a failed comparison prints readable lists.
class TestTabs : public QObject {
    Q_OBJECT
    static QStringList names(const QList<Tab> &l) { return rawValues(l); }

private Q_SLOTS:
    // The tests write to the settings file directly as well as through Prefs, so both the file and
    // the values held in memory have to be cleared.
    void init() {
        platform::fake().reset();
        QFile::remove(openSettingsFile()->fileName());
        Prefs::instance().reload();
    }

    void rawValuesRoundTrip() {
        QCOMPARE(tabs::all().size(), 14);
        for (Tab t : tabs::all())
            QCOMPARE(fromRaw<Tab>(rawValue(t)), t);
        // Names match by exact case, and an unknown or empty one gives no tab instead of a
        // default.
        QCOMPARE(fromRaw<Tab>(u"Home"_s), std::nullopt);
        QCOMPARE(fromRaw<Tab>(u""_s), std::nullopt);
        QCOMPARE(tabs::colors(Tab::music).first, QColor(255, 107, 134));
        QCOMPARE(tabs::colors(Tab::music).second, QColor(240, 40, 79));
        QCOMPARE(tabs::symbol(Tab::todo), u"checklist.checked"_s);
    }

    void mailIsNotOfferedWithoutAMailFolder() {
        QVERIFY(!tabs::available().contains(Tab::mail));
        // One less than the 14 in all(): mail is the only tab held back on the freshly reset
        // platform.
        QCOMPARE(tabs::available().size(), 13);
    }

    void ordered_data() {
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("empty order is the natural one") << QStringList() << names(tabs::all());
        // Each missing tab goes right behind the one before it in the natural order. With music
        // and home stored, mail follows music and pulls search to system along behind it, and code
        // and assistant follow home.
        QTest::addRow("missing tabs follow their natural predecessor")
            << QStringList{u"music"_s, u"home"_s}
            << QStringList{u"music"_s, u"mail"_s, u"search"_s, u"calendar"_s, u"todo"_s, u"notes"_s, u"clipboard"_s,
                           u"shelf"_s, u"tools"_s, u"health"_s, u"system"_s, u"home"_s, u"code"_s, u"assistant"_s};
        // The first mention of a name counts: the second system is dropped and radio matches no
        // tab. The other twelve then line up behind home.
        QTest::addRow("unknown and repeated names are dropped")
            << QStringList{u"system"_s, u"radio"_s, u"system"_s, u"home"_s}
            << QStringList{u"system"_s, u"home"_s, u"code"_s, u"assistant"_s, u"music"_s, u"mail"_s, u"search"_s,
                           u"calendar"_s, u"todo"_s, u"notes"_s, u"clipboard"_s, u"shelf"_s, u"tools"_s, u"health"_s};
    }
    void ordered() {
        QFETCH(QStringList, order);
        QFETCH(QStringList, expected);
        // With mail allowed: every tab is available.
        QCOMPARE(names(tabs::ordered(tabs::all(), order)), expected);
    }

    void storedMailIsNotShownWhenUnavailable() {
        // The stored order may name mail; whether it is shown is decided when the tabs are read.
        Prefs::instance().setOrder({u"mail"_s, u"code"_s});
        QVERIFY(!Prefs::instance().shownTabs().contains(Tab::mail));
    }

    void palettes() {
        QCOMPARE(Palette::all().size(), 7);
        QCOMPARE(Palette::all().first().id, u"black"_s);
        // An empty or unknown id falls back to black, the first palette, so a lookup gives a
        // usable palette in either case.
        QCOMPARE(Palette::named(u""_s).id, u"black"_s);
        QCOMPARE(Palette::named(u"teal"_s).id, u"black"_s);
        QCOMPARE(Palette::named(u"violet"_s).accent, QColor(190, 166, 255));
        QCOMPARE(Palette::named(u"sunset"_s).tr, u"Gün batımı"_s);
    }

    void language_data() {
        QTest::addColumn<QString>("setting"); // "" = absent
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<bool>("turkish");
        QTest::addRow("tr on an English system") << u"tr"_s << QStringList{u"en-US"_s} << true;
        QTest::addRow("en on a Turkish system") << u"en"_s << QStringList{u"tr-TR"_s} << false;
        QTest::addRow("system, Turkish first") << u"system"_s << QStringList{u"tr-TR"_s, u"en-US"_s} << true;
        // Only the first system language counts. Turkish in second place does not make the app
        // Turkish.
        QTest::addRow("system, Turkish second") << u"system"_s << QStringList{u"de-DE"_s, u"tr-TR"_s} << false;
        // A null QString leaves the key out of the file, which is not the same as storing an empty
        // text.
        QTest::addRow("absent, Turkish first") << QString() << QStringList{u"tr"_s} << true;
        QTest::addRow("system, no languages") << u"system"_s << QStringList() << false;
        // fr is neither of the two supported values, so it is treated like system.
        QTest::addRow("unknown value follows the system") << u"fr"_s << QStringList{u"tr-TR"_s} << true;
    }
    void language() {
        QFETCH(QString, setting);
        QFETCH(QStringList, system);
        QFETCH(bool, turkish);
        platform::fake().system.languages = system;
        // Tests for null, not for empty, so that only the absent row skips the write.
        if (!setting.isNull())
            openSettingsFile()->setValue(u"language"_s, setting);
        // Read from the settings file at each call: no reload needed.
        QCOMPARE(prefersTurkish(), turkish);
    }

    void locale_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("percent");
        // The language comes from the setting and the region from the system, which gives tr_CY.
        // Turkish puts the percent sign in front.
        QTest::addRow("Turkish in Cyprus") << u"tr"_s << u"CY"_s << u"tr_CY"_s << u"%42"_s;
        QTest::addRow("English in Britain") << u"en"_s << u"GB"_s << u"en_GB"_s << u"42%"_s;
        // Without a region each language has its own: US for English and TR for Turkish.
        QTest::addRow("English, no region") << u"en"_s << QString() << u"en_US"_s << u"42%"_s;
        QTest::addRow("Turkish, no region") << u"tr"_s << QString() << u"tr_TR"_s << u"%42"_s;
    }
    void locale() {
        QFETCH(QString, setting);
        QFETCH(QString, region);
        QFETCH(QString, locale);
        QFETCH(QString, percent);
        platform::fake().system.regionCode = region;
        openSettingsFile()->setValue(u"language"_s, setting);
        QCOMPARE(appLocale().name(), locale);
        // 0.4249 is 42.49 percent and is shown as a whole number, 42.
        QCOMPARE(percentText(0.4249), percent);
    }

    void titlesInBothLanguages() {
        auto &lang = Language::instance();
        // apply() comes first. After it, setLanguage alone is enough to change the titles, with no
        // second call.
        lang.apply();
        QCOMPARE(tabs::title(Tab::system), u"Computer & timer"_s);
        Prefs::instance().setLanguage(u"tr"_s);
        QCOMPARE(tabs::title(Tab::system), u"Bilgisayar ve sayaç"_s);
        QCOMPARE(tabs::title(Tab::todo), u"Yapılacaklar"_s);
        QCOMPARE(tabs::title(Tab::mail), u"Mail"_s);
        // Besides checking the way back, this leaves English set for the tests that follow, as
        // init() does not touch Language.
        Prefs::instance().setLanguage(u"en"_s);
        QCOMPARE(tabs::title(Tab::todo), u"To-do"_s);
    }

    void agoInBothLanguages_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // A time in the future counts as 0 seconds, so no negative age is shown.
        QTest::addRow("later than now") << u"en"_s << qint64(-30) << u"0 sec. ago"_s;
        QTest::addRow("59 s") << u"en"_s << qint64(59) << u"59 sec. ago"_s;
        QTest::addRow("a minute") << u"en"_s << qint64(60) << u"1 min. ago"_s;
        // Ages are cut down, not rounded: 3599 seconds are 59 full minutes, and the hour starts at
        // 3600.
        QTest::addRow("an hour less a second") << u"en"_s << qint64(3599) << u"59 min. ago"_s;
        QTest::addRow("a day less a second") << u"en"_s << qint64(86399) << u"23 hr. ago"_s;
        QTest::addRow("a day") << u"en"_s << qint64(86400) << u"1 day ago"_s;
        // 172799 seconds hold one full day, so the singular stays until the very last second
        // before two days.
        QTest::addRow("two days less a second") << u"en"_s << qint64(2 * 86400 - 1) << u"1 day ago"_s;
        QTest::addRow("two days") << u"en"_s << qint64(2 * 86400) << u"2 days ago"_s;
        QTest::addRow("Turkish minutes") << u"tr"_s << qint64(125) << u"2 dk. önce"_s;
        QTest::addRow("Turkish day") << u"tr"_s << qint64(86400) << u"1 gün önce"_s;
        // Turkish keeps gün for one day and for several, where English changes from day to days.
        QTest::addRow("Turkish days") << u"tr"_s << qint64(5 * 86400) << u"5 gün önce"_s;
    }
    void agoInBothLanguages() {
        QFETCH(QString, language);
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        Language::instance().apply();
        Prefs::instance().setLanguage(language);
        // A fixed moment is passed in as now, so the result does not depend on the clock or on how
        // long the test takes.
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000);
        QCOMPARE(agoText(now.addSecs(-seconds), now), text);
        // An invalid time gives an empty text, not an age counted from some default date.
        QCOMPARE(agoText(QDateTime(), now), QString());
        Prefs::instance().setLanguage(u"en"_s);
    }
};

VELMORIX_TEST_MAIN(TestTabs)
#include "tst_tabs.moc"
