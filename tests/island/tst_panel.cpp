// The island window's reading of its own events: key presses become the controller's keys
// (characters without modifiers, only the four modifiers that count), smooth-scroll wheel events
// become swipe gestures, and the window loads the island's stand-in body while no root view is
// built in.

#include "island/Island/islandpanel.h"
#include "testmain.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QWheelEvent>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

using namespace velmorix;
using platform::fake;

// Sends made-up key and wheel events to a real panel's view and checks what its two callbacks
// receive. One engine and one panel serve all the cases, and the callbacks append to shared lists
// that are emptied before each case, so counts and indexes start afresh. The text case instead
// places a field in the view and asks the panel about its focus.
class TestPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_panel = new IslandPanel(m_engine);
        // The answer tells the panel whether the key was taken: W is, any other key, such as the
        // comma below, is not.
        m_panel->onKey = [this](const KeyPress &k) {
            m_keys << k;
            return k.key == Qt::Key_W;
        };
        m_panel->onScroll = [this](const Scroll &s) { m_scrolls << s; };
    }
    void init() {
        fake().reset();
        m_keys.clear();
        m_scrolls.clear();
    }

    void loadsTheStandInBody() {
        QCOMPARE(m_panel->view()->status(), QQuickView::Ready);
        QVERIFY(m_panel->view()->rootObject());
        QCOMPARE(m_panel->view()->size(), QSize(800, 366));
        QVERIFY(m_panel->view()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    }

    void keys() {
        // The text is a control character and the keypad flag is set, yet the callback must get a
        // plain w with Control alone.
        QKeyEvent ctrlW(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier | Qt::KeypadModifier, QStringLiteral("\x17"));
        QVERIFY(QCoreApplication::sendEvent(m_panel->view(), &ctrlW));
        QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, Qt::ControlModifier, QStringLiteral(","));
        QCoreApplication::sendEvent(m_panel->view(), &comma);
        QCOMPARE(m_keys.size(), 2);
        QCOMPARE(m_keys[0].characters, QStringLiteral("w"));
        QCOMPARE(m_keys[0].modifiers, Qt::KeyboardModifiers(Qt::ControlModifier));
        QCOMPARE(m_keys[1].characters, QStringLiteral(","));
        // A shortcut override the island takes swallows the press that follows.
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_W, Qt::ControlModifier);
        // The override reaches the callback and raises the count to 3; the press after it must
        // leave it there, or one stroke would act twice.
        QCoreApplication::sendEvent(m_panel->view(), &override);
        QVERIFY(override.isAccepted());
        QCOMPARE(m_keys.size(), 3);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
        QCoreApplication::sendEvent(m_panel->view(), &press);
        QCOMPARE(m_keys.size(), 3);
    }

    void wheelBecomesAGesture() {
        const auto wheel = [this](QPoint angle) {
            // The pixel delta is empty, so the travel comes from the angle divided by 8: -200
            // gives -25 and 8 gives 1. The event names no phase, so the panel has to work out
            // began and changed.
            QWheelEvent e(QPointF(400, 100), QPointF(760, 100), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(m_panel->view(), &e);
        };
        wheel(QPoint(-200, 8));
        wheel(QPoint(-200, 0));
        QCOMPARE(m_scrolls.size(), 2);
        QCOMPARE(m_scrolls[0].phase, Scroll::Phase::began);
        QCOMPARE(m_scrolls[0].dx, -25.0);
        QCOMPARE(m_scrolls[0].dy, 1.0);
        QCOMPARE(m_scrolls[1].phase, Scroll::Phase::changed);
        // No event marks the gesture's end; quiet time on the fake clock does.
        fake().clock.advance(1.0);
        QCOMPARE(m_scrolls.size(), 3);
        QCOMPARE(m_scrolls[2].phase, Scroll::Phase::ended);
    }

    void editingText() {
        QQmlComponent component(m_engine);
        component.setData("import QtQuick\nTextInput { width: 100; height: 20 }", QUrl());
        auto *field = qobject_cast<QQuickItem *>(component.create());
        QVERIFY(field);
        // Active focus needs a window, so the field joins the view's items first. A visual parent
        // does not own it, hence the delete below.
        field->setParentItem(m_panel->view()->contentItem());
        QVERIFY(!m_panel->editingText());
        field->forceActiveFocus();
        QVERIFY(m_panel->editingText());
        m_panel->endEditing();
        QVERIFY(!m_panel->editingText());
        delete field;
    }

private:
    QQmlEngine *m_engine = nullptr;
    IslandPanel *m_panel = nullptr;
    QList<KeyPress> m_keys;
    QList<Scroll> m_scrolls;
};

VELMORIX_TEST_MAIN(TestPanel)
#include "tst_panel.moc"
