// The island window's outline on a private X server, with the island's real views: while the
// island opens and closes, the window's bounding region (read back from the server each frame)
// follows the body as it is drawn, never standing more than a few points beyond the body and its
// shoulders (and the shadow's reach under a compositing manager), and it is the closed outline
// again as soon as the closing spring has come to rest. A compositing manager that starts or exits
// while the island runs is seen at once.

#include "island/Island/island.h"
#include "island/Island/islandcontroller.h"
#include "island/Island/islandpanel.h"
#include "platform/compositor.h"
#include "platform/linux/linuxplatform.h"
#include "testmain.h"
#include "xshape.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtGui/QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlProperty>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <cmath>
#include <cstdlib>
#include <xcb/shape.h>
#include <xcb/xcb.h>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {
/// How far the outline may stand beyond what the rule allows: rounding to whole pixels and the
/// curve's polygon.
constexpr int slack = 3;
/// Room for the body's shadow under a compositing manager.
constexpr int reach = 24;

/// One frame as the test saw it: the body about to be drawn and the window's outline then.
struct Frame {
    qint64 at = 0;
    QRectF body;
    double radius = 0;
    double shoulder = 0;
    QRegion outline;
};

/// The body with its shoulders, grown by `grow`, in whole pixels.
QRect allowed(const Frame &f, int grow) {
    return QRect(
        QPoint(int(std::floor(f.body.left() - f.shoulder)) - grow, 0),
        QPoint(int(std::ceil(f.body.right() + f.shoulder)) - 1 + grow, int(std::ceil(f.body.bottom())) - 1 + grow));
}

/// How far the outline of `frames[i]` stands beyond the body with its shoulders, grown by `grow`
/// (0 when inside). The frames drawn before it may still be on screen while it is drawn, until
/// their showing is reported (at most three frames back): the outline may hold those too.
int excess(const QList<Frame> &frames, qsizetype i, int grow) {
    QRect room;
    for (qsizetype k = std::max<qsizetype>(0, i - 3); k <= i; ++k)
        room |= allowed(frames[k], grow);
    const QRect b = frames[i].outline.boundingRect();
    return std::max({0, room.left() - b.left(), b.right() - room.right(), b.bottom() - room.bottom()});
}

/// The outline leaves out none of the body (its lower corners aside).
bool coversBody(const Frame &f) {
    const QRect inner = f.body.adjusted(1, 0, -1, -1).toAlignedRect();
    const int r = int(std::ceil(std::min(f.radius, f.body.height() / 2)));
    return f.outline.contains(inner.adjusted(0, 0, 0, -r)) && f.outline.contains(inner.adjusted(r, 0, -r, 0));
}
} // namespace

class TestOutline : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        m_c = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(m_c));
        platform::install(platform::linuxPlatform());
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(u"qrc:/qt/qml"_s);
        auto &controller = IslandController::instance();
        controller.start(m_engine);
        m_startedComposited = platform::compositor().running();
        m_view = controller.panel()->view();
        QVERIFY(m_view);
        QTRY_VERIFY(m_view->isExposed());
        m_window = xcb_window_t(m_view->winId());
        m_root = m_view->rootObject();
        m_body = m_root->findChild<QQuickItem *>(u"body"_s);
        QVERIFY2(m_body, "the island's views are built in");
        QVERIFY(controller.panel()->followsBody());
        QVERIFY(controller.panel()->translucent()); // Qt gives a transparent window a 32-bit visual
        // Each frame, after the panel has set its outline for it.
        connect(m_view, &QQuickWindow::afterAnimating, this, [this] {
            if (m_recording)
                m_frames << frame();
        });
        m_clock.start();
        QQmlProperty(m_root, u"moving"_s).connectNotifySignal(this, SLOT(movingChanged()));
    }

    void cleanupTestCase() {
        stopCompositor();
        xcb_disconnect(m_c);
    }

    void outlineFollowsTheBody_data() {
        QTest::addColumn<bool>("composited");
        QTest::addRow("without a compositing manager") << false;
        QTest::addRow("under xcompmgr -c") << true;
        QTest::addRow("after the compositing manager exited") << false;
    }

    void outlineFollowsTheBody() {
        QFETCH(bool, composited);
        auto &island = Island::instance();
        auto &controller = IslandController::instance();
        if (composited)
            startCompositor();
        else
            stopCompositor();
        QTRY_COMPARE(platform::compositor().running(), composited);
        const int grow = composited ? reach : 0;
        QTRY_VERIFY(!m_root->property("moving").toBool());
        // Closed and at rest: the closed outline, with room for the shadow under the compositor.
        const Frame closed = frame();
        QTRY_COMPARE(shape().boundingRect().height(), int(std::ceil(m_body->height())) + grow);
        const QRegion closedOutline = shape();
        QCOMPARE(excess({closed}, 0, grow), 0);

        m_frames.clear();
        m_recording = true;
        controller.open(Tab::home, false);
        QTRY_VERIFY_WITH_TIMEOUT(m_root->property("moving").toBool(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_root->property("moving").toBool(), 5000);
        const qsizetype opening = m_frames.size();
        QCOMPARE(m_body->size(), island.size());
        m_end = -1;
        controller.close();
        QTRY_VERIFY_WITH_TIMEOUT(m_root->property("moving").toBool(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(m_end >= 0, 5000);
        const qint64 end = m_end; // when the closing spring came to rest
        // When the window has the closed outline: seen in a frame, or else by asking the server.
        qint64 shut = -1;
        while (shut < 0 && m_clock.elapsed() - end < 3000) {
            for (const Frame &f : std::as_const(m_frames))
                if (f.at >= end && f.outline == closedOutline) {
                    shut = f.at;
                    break;
                }
            if (shut < 0 && shape() == closedOutline)
                shut = m_clock.elapsed();
            if (shut < 0)
                QTest::qWait(1);
        }
        m_recording = false;
        QVERIFY2(shut >= 0, "the closed outline came back");

        // A few frames of each move were drawn; in every one the outline was the drawn body's.
        QVERIFY2(opening >= 3 && m_frames.size() - opening >= 3, qPrintable(QString::number(m_frames.size())));
        int worst = 0;
        int beyondDrawn = 0; // beyond the frame being drawn alone, for the record
        for (qsizetype i = 0; i < m_frames.size(); ++i) {
            const Frame &f = m_frames[i];
            worst = std::max(worst, excess(m_frames, i, grow));
            beyondDrawn = std::max(beyondDrawn, excess({f}, 0, grow));
            QVERIFY2(
                coversBody(f),
                qPrintable(u"the outline cuts into a body of %1 by %2"_s.arg(f.body.width()).arg(f.body.height())));
            if (composited) // room for the shadow below the body
                QVERIFY(f.outline.boundingRect().bottom() >= int(std::ceil(f.body.bottom())) - 1 + grow - slack);
        }
        QVERIFY2(worst <= slack, qPrintable(u"the outline stood %1 points beyond the body"_s.arg(worst)));
        QVERIFY2(shut - end <= 50,
                 qPrintable(u"the closed outline came %1 ms after the spring's end"_s.arg(shut - end)));
        qInfo("frames %lld (open %lld), widest excess %d px (%d px beyond the frame being drawn), closed outline "
              "%lld ms after the spring's end",
              qlonglong(m_frames.size()), qlonglong(opening), worst, beyondDrawn, qlonglong(shut - end));
    }

    /// Run with a compositing manager that was there before the island (the test peer).
    void compositorThereBeforeTheIsland() {
        // Known from the start, without waiting for a notice.
        QVERIFY2(m_startedComposited, "a compositing manager runs (the compositor peer)");
        QTRY_VERIFY(!m_root->property("moving").toBool());
        QTRY_COMPARE(shape().boundingRect().height(), int(std::ceil(m_body->height())) + reach);
        QCOMPARE(excess({frame()}, 0, reach), 0);
    }

public Q_SLOTS:
    void movingChanged() {
        if (!m_root->property("moving").toBool())
            m_end = m_clock.elapsed();
    }

private:
    /// The window's bounding region as the X server has it now.
    QRegion shape() {
        // The toolkit's requests first, then the question on the test's own connection.
        auto *qt = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        std::free(xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));
        return test::shapeRegion(m_c, m_window, XCB_SHAPE_SK_BOUNDING);
    }

    Frame frame() {
        return Frame{m_clock.elapsed(), m_body->mapRectToScene(QRectF(0, 0, m_body->width(), m_body->height())),
                     m_body->property("radius").toDouble(), m_body->property("shoulder").toDouble(), shape()};
    }

    void startCompositor() {
        if (m_compositor.state() == QProcess::Running)
            return;
        m_compositor.setProcessChannelMode(QProcess::ForwardedChannels);
        m_compositor.start(u"xcompmgr"_s, {u"-c"_s});
        QVERIFY2(m_compositor.waitForStarted(5000), "xcompmgr is installed (scripts/deps)");
    }

    void stopCompositor() {
        if (m_compositor.state() == QProcess::NotRunning)
            return;
        m_compositor.terminate();
        if (!m_compositor.waitForFinished(3000))
            m_compositor.kill();
        m_compositor.waitForFinished(1000);
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_window = 0;
    QQmlEngine *m_engine = nullptr;
    QQuickView *m_view = nullptr;
    QQuickItem *m_root = nullptr;
    QQuickItem *m_body = nullptr;
    QElapsedTimer m_clock;
    QList<Frame> m_frames;
    bool m_recording = false;
    qint64 m_end = -1;
    QProcess m_compositor;
    bool m_startedComposited = false;
};

VELMORIX_DESKTOP_TEST_MAIN(TestOutline)
#include "tst_outline.moc"
