// The real island panel on a private X server with a window manager: its window state and
// shape, hover opening and closing driven by XTest motion (as from a mouse), a file drag from a
// drag source of the test's own, and a click into another window, which keeps the focus.

#include "island/Island/island.h"
#include "island/Island/islandcontroller.h"
#include "island/Island/islandpanel.h"
#include "island/Requests/islandrequests.h"
#include "platform/linux/linuxplatform.h"
#include "testmain.h"
#include "xshape.h"

#include "app/core/prefs.h"

#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtQml/QQmlEngine>
#include <cstdlib>
#include <cstring>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

using namespace velmorix;

namespace {
/// The test's own X client: it moves the pointer through XTest and plays the other windows.
class Driver {
public:
    Driver() {
        c = xcb_connect(nullptr, nullptr);
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    ~Driver() { xcb_disconnect(c); }

    xcb_atom_t atom(const char *name) {
        auto *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    QList<xcb_atom_t> atoms(xcb_window_t w, const char *property) {
        auto *r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom(property), XCB_ATOM_ANY, 0, 64), nullptr);
        QList<xcb_atom_t> out;
        if (r && r->format == 32) {
            const auto *v = static_cast<const xcb_atom_t *>(xcb_get_property_value(r));
            for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
                out << v[i];
        }
        std::free(r);
        return out;
    }
    /// Motion through XTest, as a mouse makes it (a warp would make no raw motion).
    void moveTo(int x, int y) {
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(x), int16_t(y), 0);
        sync();
    }
    void button(bool press) {
        xcb_test_fake_input(c, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }
    void key(xcb_keycode_t code, bool press) {
        xcb_test_fake_input(c, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }
    /// Presses the keys in order and releases them in reverse.
    void chord(std::initializer_list<xcb_keycode_t> codes) {
        for (auto k : codes)
            key(k, true);
        for (auto it = std::rbegin(codes); it != std::rend(codes); ++it)
            key(*it, false);
    }
    void sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }
    /// The window's input or bounding rectangles, in window pixels.
    QRegion shape(xcb_window_t w, xcb_shape_kind_t kind) { return test::shapeRegion(c, w, kind); }
    QPoint origin(xcb_window_t w) {
        auto *r = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
        const QPoint p = r ? QPoint(r->dst_x, r->dst_y) : QPoint(-1, -1);
        std::free(r);
        return p;
    }
    xcb_window_t focus() {
        auto *r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        const xcb_window_t w = r ? r->focus : xcb_window_t(XCB_NONE);
        std::free(r);
        return w;
    }
    /// An ordinary application window, managed by the window manager.
    xcb_window_t window(QRect at, bool map) {
        const xcb_window_t w = xcb_generate_id(c);
        const uint32_t values[] = {0x336699, XCB_EVENT_MASK_FOCUS_CHANGE};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, int16_t(at.x()), int16_t(at.y()), uint16_t(at.width()),
                          uint16_t(at.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        if (map)
            xcb_map_window(c, w);
        sync();
        return w;
    }

    xcb_connection_t *c;
    xcb_window_t root;
};
} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        platform::install(platform::linuxPlatform());
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        IslandController::instance().start(m_engine);
        QVERIFY(IslandController::instance().panel()->window());
        m_panel = xcb_window_t(IslandController::instance().panel()->window()->winId());
        QTRY_VERIFY(IslandController::instance().panel()->window()->isExposed());
    }

    void panelWindow() {
        const auto states = d.atoms(m_panel, "_NET_WM_STATE");
        QVERIFY(states.contains(d.atom("_NET_WM_STATE_ABOVE")));
        QVERIFY(states.contains(d.atom("_NET_WM_STATE_SKIP_TASKBAR")));
        QVERIFY(states.contains(d.atom("_NET_WM_STATE_SKIP_PAGER")));
        QCOMPARE(d.atoms(m_panel, "_NET_WM_WINDOW_TYPE"), QList<xcb_atom_t>{d.atom("_NET_WM_WINDOW_TYPE_DOCK")});
        QCOMPARE(d.atoms(m_panel, "_NET_WM_DESKTOP"), QList<xcb_atom_t>{0xFFFFFFFF}); // every desktop
        QTRY_COMPARE(d.origin(m_panel), QPoint((1920 - 800) / 2, 0));
        // Closed: the island's outline (148 by 24 and the shoulders) and no input at all.
        const QRegion outline = d.shape(m_panel, XCB_SHAPE_SK_BOUNDING);
        const QRect body(400 - 74, 0, 148, 24);
        QVERIFY(QRect(body.x() - 6, 0, body.width() + 12, 24).contains(outline.boundingRect()));
        QCOMPARE(outline.boundingRect().height(), 24);
        QVERIFY(outline.contains(QRect(body.x(), 0, body.width(), 12)));
        QVERIFY(!outline.contains(body.bottomLeft())); // a rounded corner
        QVERIFY(d.shape(m_panel, XCB_SHAPE_SK_INPUT).isEmpty());
    }

    void hoverOpensAndLeavingCloses() {
        auto &island = Island::instance();
        d.moveTo(960, 700);
        d.moveTo(960, 10);
        QTRY_VERIFY_WITH_TIMEOUT(island.isOpen(), 3000);
        QVERIFY(!IslandController::instance().focused());
        QTRY_COMPARE(d.shape(m_panel, XCB_SHAPE_SK_INPUT).boundingRect(), QRect(40, 0, 720, 296));
        d.moveTo(960, 600);
        QTRY_VERIFY_WITH_TIMEOUT(!island.isOpen(), 3000);
        QVERIFY(d.shape(m_panel, XCB_SHAPE_SK_INPUT).isEmpty());
    }

    void fileDragOpensShelf_data() {
        QTest::addColumn<bool>("listed");
        QTest::addRow("types in XdndTypeList") << true;
        QTest::addRow("types asked for as TARGETS") << false; // a source of three types or fewer
    }

    void fileDragOpensShelf() {
        QFETCH(bool, listed);
        auto &island = Island::instance();
        islandRequests().takeDrops(std::nullopt, [](const QList<QUrl> &) {}); // the shelf
        // The drag source: it owns XdndSelection and offers files among its types.
        const xcb_window_t source = d.window(QRect(0, 0, 10, 10), false);
        const xcb_atom_t types[] = {d.atom("text/uri-list"), d.atom("text/plain")};
        if (listed)
            xcb_change_property(d.c, XCB_PROP_MODE_REPLACE, source, d.atom("XdndTypeList"), XCB_ATOM_ATOM, 32, 2,
                                types);
        // Unlisted, it names its types to whoever converts the selection to TARGETS.
        const xcb_atom_t targets = d.atom("TARGETS");
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            while (xcb_generic_event_t *ev = xcb_poll_for_event(d.c)) {
                if ((ev->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
                    const auto *req = reinterpret_cast<xcb_selection_request_event_t *>(ev);
                    xcb_selection_notify_event_t reply{};
                    reply.response_type = XCB_SELECTION_NOTIFY;
                    reply.requestor = req->requestor;
                    reply.selection = req->selection;
                    reply.target = req->target;
                    reply.property = req->target == targets ? req->property : xcb_atom_t(XCB_NONE);
                    if (reply.property != XCB_NONE)
                        xcb_change_property(d.c, XCB_PROP_MODE_REPLACE, req->requestor, req->property, XCB_ATOM_ATOM,
                                            32, 2, types);
                    xcb_send_event(d.c, 0, req->requestor, 0, reinterpret_cast<const char *>(&reply));
                    xcb_flush(d.c);
                }
                std::free(ev);
            }
        });
        answer.start(10);
        d.moveTo(300, 700);
        d.button(true);
        xcb_set_selection_owner(d.c, source, d.atom("XdndSelection"), XCB_CURRENT_TIME);
        d.sync();
        // A drag moves on and on; an answer that comes later is read at the next move.
        int step = 0;
        QTRY_VERIFY((d.moveTo(600 + step++ % 2, 400), island.dropping()));
        d.moveTo(960, 40); // 16 below the closed island: inside the area of a file drag
        QTRY_VERIFY_WITH_TIMEOUT(island.isOpen(), 3000);
        QCOMPARE(island.tab(), Tab::shelf);
        d.button(false);
        QTRY_VERIFY(!island.dropping());
        d.moveTo(960, 700);
        QTRY_VERIFY_WITH_TIMEOUT(!island.isOpen(), 3000);
        xcb_destroy_window(d.c, source);
        d.sync();
    }

    void clickAwayKeepsTheOtherWindowsFocus() {
        auto &island = Island::instance();
        auto &controller = IslandController::instance();
        const xcb_window_t other = d.window(QRect(100, 500, 400, 300), true);
        QTRY_COMPARE(d.focus(), other); // the window manager gives the new window the focus
        d.moveTo(960, 10);
        controller.open(std::nullopt, true);
        QTRY_VERIFY(controller.focused());
        QCOMPARE(d.focus(), m_panel);
        const QPoint inside = d.origin(other) + QPoint(200, 150);
        d.moveTo(inside.x(), inside.y());
        d.button(true);
        d.button(false);
        QTRY_VERIFY_WITH_TIMEOUT(!island.isOpen(), 3000);
        QTRY_VERIFY(!controller.focused());
        QTRY_COMPARE(d.focus(), other);
        xcb_destroy_window(d.c, other);
        d.sync();
    }

    void clickIntoTheIslandTakesTheKeyboard() {
        auto &island = Island::instance();
        auto &controller = IslandController::instance();
        const xcb_window_t other = d.window(QRect(100, 500, 400, 300), true);
        QTRY_COMPARE(d.focus(), other);
        d.moveTo(960, 700);
        d.moveTo(960, 10);
        QTRY_VERIFY_WITH_TIMEOUT(island.isOpen(), 3000);
        QCOMPARE(d.focus(), other); // hovering takes no focus
        d.moveTo(960, 100);
        d.button(true);
        d.button(false);
        QTRY_VERIFY(controller.focused());
        QCOMPARE(d.focus(), m_panel);
        QVERIFY(island.isOpen());
        d.moveTo(960, 700);
        QTRY_VERIFY_WITH_TIMEOUT(!island.isOpen(), 3000);
        QTRY_COMPARE(d.focus(), other); // handed back on closing
        xcb_destroy_window(d.c, other);
        d.sync();
    }

    void islandKeys() {
        // Keycodes of Xvfb's default (evdev, us) keymap.
        constexpr xcb_keycode_t escape = 9, tab = 23, w = 25, control = 37, shift = 50, three = 12;
        auto &island = Island::instance();
        auto &controller = IslandController::instance();
        d.moveTo(960, 10);
        controller.open(Tab::home, true);
        QTRY_VERIFY(controller.focused());
        d.chord({control, tab});
        QTRY_COMPARE(island.tab(), Tab::code);
        d.chord({control, shift, tab});
        QTRY_COMPARE(island.tab(), Tab::home);
        d.chord({control, three});
        QTRY_COMPARE(island.tab(), Prefs::instance().shownTabs().at(2));
        d.chord({control, w});
        QTRY_VERIFY(!island.isOpen());
        controller.open(std::nullopt, true);
        QTRY_VERIFY(controller.focused());
        d.chord({escape});
        QTRY_VERIFY(!island.isOpen());
        d.moveTo(960, 700);
    }

private:
    Driver d;
    QQmlEngine *m_engine = nullptr;
    xcb_window_t m_panel = 0;
};

VELMORIX_DESKTOP_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
