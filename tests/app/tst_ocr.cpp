// Text recognition through the real Tesseract library: a drawn image with one Turkish and one
// English line reads back exactly, a blank one reads as "", and the result comes back to the
// main thread when asked for asynchronously.
#include "testmain.h"
#include "textimage.h"

#include "app/core/language.h"
#include "app/core/prefs.h"
#include "app/core/textrecognition.h"
#include "platform/linux/linuxplatform.h"

#include <QtCore/QDir>
#include <QtCore/QThread>
#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <thread>

using namespace velmorix;
using namespace Qt::StringLiterals;

using test::drawLines;

class TestOcr : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { platform::install(platform::linuxPlatform()); }

    void readsTwoLines_data() {
        QTest::addColumn<QString>("language");
        QTest::addRow("english first") << u"en"_s;
        QTest::addRow("turkish first") << u"tr"_s;
    }
    void readsTwoLines() {
        QFETCH(QString, language);
        Prefs::instance().setLanguage(language);
        const QStringList lines{u"Çağrı İçin Şimdi Güncelle"_s, u"Open the settings window"_s};
        const RecognizedText got = recognizeText(drawLines(lines));
        QVERIFY2(got.ok(), qPrintable(got.failure));
        QCOMPARE(got.text, lines.join(u'\n'));
    }

    void blankImageGivesEmptyText() {
        const RecognizedText got = recognizeText(drawLines({}));
        QVERIFY2(got.ok(), qPrintable(got.failure));
        QCOMPARE(got.text, QString());
    }

    void missingLanguageDataIsAFailure_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("failure");
        QTest::addRow("english") << u"en"_s << u"Text recognition could not load its language data (eng+tur)."_s;
        QTest::addRow("turkish") << u"tr"_s << u"Metin tanıma dil verilerini yükleyemedi (tur+eng)."_s;
    }
    void missingLanguageDataIsAFailure() {
        QFETCH(QString, language);
        QFETCH(QString, failure);
        Language::instance().apply();
        Prefs::instance().setLanguage(language);
        // A fresh thread gets a fresh engine, which finds no language data here.
        qputenv("TESSDATA_PREFIX", QByteArray(QDir::tempPath().toUtf8() + "/no-tessdata"));
        RecognizedText got;
        std::thread([&] { got = recognizeText(drawLines({u"Open"_s})); }).join();
        qunsetenv("TESSDATA_PREFIX");
        QVERIFY(!got.ok());
        QCOMPARE(got.failure, failure);
        QCOMPARE(got.text, QString());
    }

    void asyncResultArrivesOnTheMainThread() {
        std::optional<RecognizedText> got;
        QThread *thread = nullptr;
        recognizeTextAsync(drawLines({u"Velmorix burada duruyor"_s}), this, [&](RecognizedText r) {
            got = std::move(r);
            thread = QThread::currentThread();
        });
        QVERIFY(!got); // never delivered inside the call
        QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 20000);
        QCOMPARE(thread, QThread::currentThread());
        QCOMPARE(got->text, u"Velmorix burada duruyor"_s);
    }
};

VELMORIX_DESKTOP_TEST_MAIN(TestOcr)
#include "tst_ocr.moc"
