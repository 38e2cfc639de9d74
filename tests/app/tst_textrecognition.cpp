// The recognition entry's own rules on the fake recogniser: the order of the two languages
// follows the language choice, lines are joined without a trailing line feed, and a failure
// reaches the caller, said in the interface language.
#include "testmain.h"

#include "app/core/language.h"
#include "app/core/prefs.h"
#include "app/core/textrecognition.h"

using namespace velmorix;
using namespace velmorix::platform;
using namespace Qt::StringLiterals;

// Makes the enum a metatype so that a test data column can carry it. The macro specialises a
// template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(velmorix::platform::RecognitionFailure::Kind)

class TestTextRecognition : public QObject {
    Q_OBJECT
    QImage image() const {
        // A new QImage of this size holds uninitialised pixels, hence the fill. What it shows does
        // not matter, since each test scripts the fake's answer.
        QImage i(10, 10, QImage::Format_RGB32);
        i.fill(Qt::white);
        return i;
    }
private Q_SLOTS:
    // QtTest runs this before every data row, so scripted lines, a failure or a Turkish setting
    // from one row cannot leak into the next.
    void init() {
        fake().reset();
        Prefs::instance().setLanguage(u"en"_s);
    }

    void languageOrder_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("asked");
        QTest::addRow("english") << u"en"_s << QStringList{u"en"_s, u"tr"_s};
        QTest::addRow("turkish") << u"tr"_s << QStringList{u"tr"_s, u"en"_s};
    }
    // Only the order in which the fake was asked is compared, so the recognised text is thrown
    // away.
    void languageOrder() {
        QFETCH(QString, language);
        QFETCH(QStringList, asked);
        Prefs::instance().setLanguage(language);
        (void)recognizeText(image());
        QCOMPARE(fake().ocr.asked, asked);
    }

    void joinsLines_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        QTest::addRow("none") << QStringList{} << QString();
        QTest::addRow("one") << QStringList{u"a"_s} << u"a"_s;
        // The separator goes between lines only: "a" and "b c" give "a\nb c", with nothing after
        // the c.
        QTest::addRow("two") << QStringList{u"a"_s, u"b c"_s} << u"a\nb c"_s;
    }
    void joinsLines() {
        QFETCH(QStringList, lines);
        QFETCH(QString, text);
        fake().ocr.lines = lines;
        QCOMPARE(recognizeText(image()), (RecognizedText{text, QString()}));
    }

    void failureReachesTheCaller_data() {
        using Kind = RecognitionFailure::Kind;
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addRow("not installed") << Kind::notInstalled << u"en"_s << u"Text recognition is not installed."_s;
        QTest::addRow("not installed, Turkish") << Kind::notInstalled << u"tr"_s << u"Metin tanıma kurulu değil."_s;
        // The image passed is still 10 by 10 here; the kind comes from the script, not from the
        // picture.
        QTest::addRow("empty image") << Kind::emptyImage << u"en"_s << u"The image is empty."_s;
        QTest::addRow("empty image, Turkish") << Kind::emptyImage << u"tr"_s << u"Görüntü boş."_s;
        QTest::addRow("no language data")
            << Kind::noLanguageData << u"en"_s << u"Text recognition could not load its language data (eng+tur)."_s;
        QTest::addRow("no language data, Turkish")
            << Kind::noLanguageData << u"tr"_s << u"Metin tanıma dil verilerini yükleyemedi (eng+tur)."_s;
        QTest::addRow("failed") << Kind::failed << u"en"_s << u"Text recognition failed."_s;
        QTest::addRow("failed, Turkish") << Kind::failed << u"tr"_s << u"Metin tanıma başarısız oldu."_s;
    }
    // Every row scripts the detail "eng+tur", but only the language data messages show it. apply()
    // runs while init()'s English is still set, so the Turkish rows pass only if the message
    // follows the later change.
    void failureReachesTheCaller() {
        QFETCH(RecognitionFailure::Kind, kind);
        QFETCH(QString, language);
        QFETCH(QString, text);
        Language::instance().apply();
        Prefs::instance().setLanguage(language);
        fake().ocr.fails = RecognitionFailure{kind, u"eng+tur"_s};
        const RecognizedText got = recognizeText(image());
        QVERIFY(!got.ok());
        QCOMPARE(got.failure, text);
        QCOMPARE(got.text, QString());
    }

    // The receiver is deleted before the event loop runs again, so no queued result can have been
    // delivered yet. Waiting for calls to reach 1 proves that the recogniser did run; without it
    // the test would also pass if the work had never started.
    void asyncDropsResultForAGoneReceiver() {
        fake().ocr.lines = {u"x"_s};
        bool called = false;
        auto *receiver = new QObject;
        recognizeTextAsync(image(), receiver, [&](RecognizedText) { called = true; });
        delete receiver;
        QTRY_COMPARE(fake().ocr.calls, 1);
        QTest::qWait(50); // a queued call still in flight would land now
        QVERIFY(!called);
    }
};

VELMORIX_TEST_MAIN(TestTextRecognition)
#include "tst_textrecognition.moc"
