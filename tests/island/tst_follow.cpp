// The island window's outline with the island's real views on the fake platform: it follows the
// body, snaps with it when the desktop asks for less motion, and makes room for the shadow exactly
// while a compositing manager runs.

#include "island/Island/island.h"
#include "island/Island/islandcontroller.h"
#include "island/Island/islandpanel.h"
#include "testmain.h"

#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

using namespace velmorix;
using platform::fake;
using namespace Qt::StringLiterals;

class TestFollow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        fake().reset();
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(u"qrc:/qt/qml"_s);
        IslandController::instance().start(m_engine);
        m_view = IslandController::instance().panel()->view();
        QTRY_VERIFY(m_view->isExposed());
        m_body = m_view->rootObject()->findChild<QQuickItem *>(u"body"_s);
        QVERIFY(m_body);
        QVERIFY(IslandController::instance().panel()->followsBody());
    }
    void init() {
        fake().accessibility.reset();
        fake().island().compositor.setRunning(false);
        IslandController::instance().close();
        QTRY_VERIFY(!m_view->rootObject()->property("moving").toBool());
        QTRY_COMPARE(outline().height(), int(std::ceil(m_body->height())));
    }

    void snapsWithTheBodyWithoutMotion() {
        fake().accessibility.set(true, false);
        IslandController::instance().open(Tab::home, false);
        // The body is at its open size at once, and so is the outline, with nothing in between.
        QCOMPARE(m_body->size(), Island::instance().size());
        QTRY_COMPARE(outline().height(), int(std::ceil(Island::instance().size().height())));
        QVERIFY(!m_view->rootObject()->property("moving").toBool());
        IslandController::instance().close();
        QCOMPARE(m_body->size(), Island::instance().size());
        QTRY_COMPARE(outline().height(), int(std::ceil(Island::instance().size().height())));
    }

    void growsByTheShadowsReachUnderACompositor() {
        const QRect closed = outline();
        const QRect body = m_body->mapRectToScene(QRectF(0, 0, m_body->width(), m_body->height())).toAlignedRect();
        auto &compositor = fake().island().compositor;
        QVERIFY(compositor.watching);
        compositor.setRunning(true);
        QCOMPARE(outline(), body.adjusted(-24, 0, 24, 24)); // the top stays at the screen's edge
        compositor.setRunning(false);
        QCOMPARE(outline(), closed);
    }

private:
    [[nodiscard]] static QRect outline() { return fake().island().panel.bounding.boundingRect(); }

    QQmlEngine *m_engine = nullptr;
    QQuickView *m_view = nullptr;
    QQuickItem *m_body = nullptr;
};

VELMORIX_TEST_MAIN(TestFollow)
#include "tst_follow.moc"
