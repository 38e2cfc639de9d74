#include "island/Island/islandpanel.h"

#include "island/Island/swipereader.h"
#include "platform/clock.h"
#include "platform/screens.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtGui/QKeyEvent>
#include <QtGui/QWheelEvent>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlProperty>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {
KeyPress readKey(const QKeyEvent &e) {
    KeyPress k;
    k.key = e.key();
    k.modifiers = e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // The key's character without modifiers: Qt's key codes of printable keys are their ASCII
    // characters (letters upper case).
    if (k.key >= 0x21 && k.key <= 0x7e)
        k.characters = QChar(k.key).toLower();
    return k;
}
} // namespace

IslandPanel::IslandPanel(QQmlEngine *engine)
    : m_swipes(std::make_unique<SwipeReader>([this](const Scroll &s) {
          if (onScroll)
              onScroll(s);
      })) {
    if (!engine)
        return;
    m_view = std::make_unique<QQuickView>(engine, nullptr);
    m_view->setObjectName(u"IslandPanel"_s);
    m_view->setTitle(u"Velmorix"_s);
    m_view->setFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint);
    m_view->setColor(Qt::transparent);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(800, 366);
    // Shortcut overrides go to the focused item, not the window: the window's events are read
    // application-wide (each once: a window filter as well would see them twice).
    QCoreApplication::instance()->installEventFilter(this);
    const QString root = QString::fromLatin1(rootUrl);
    const bool hasRoot = QFile::exists(u":"_s + root.mid(4));
    m_view->setSource(QUrl(hasRoot ? root : QString::fromLatin1(fallbackUrl)));
    connect(m_view.get(), &QWindow::activeChanged, this, &IslandPanel::focusChanged);
    watchBody();
    // Connected once, first, so that each frame's outline is set before anything else reads it;
    // it works only while the body moves.
    connect(m_view.get(), &QQuickWindow::afterAnimating, this, &IslandPanel::followBody);
    connect(&m_rest, &platform::Timer::timeout, this, &IslandPanel::rest);
    // Which frame is shown: the one synchronised last before the swap (the render thread's
    // signals; the window's thread is blocked while it synchronises).
    connect(
        m_view.get(), &QQuickWindow::beforeSynchronizing, this, [this] { m_synced = m_frameCount; },
        Qt::DirectConnection);
    connect(
        m_view.get(), &QQuickWindow::frameSwapped, this,
        [this] {
            if (!m_following)
                return;
            const quint64 frame = m_synced.load();
            QMetaObject::invokeMethod(
                this, [this, frame] { frameShown(frame); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

IslandPanel::~IslandPanel() = default;

QWindow *IslandPanel::window() const { return m_view.get(); }

void IslandPanel::setFrame(const QRect &frame) {
    m_frame = frame;
    if (m_view)
        m_view->setGeometry(frame);
}

void IslandPanel::setRegions(const QRegion &bounding, const QRegion &input) {
    m_stateOutline = bounding;
    m_input = input;
    applyRegions();
}

void IslandPanel::applyRegions() {
    QRegion bounding = m_stateOutline;
    if (m_body && outlineOf) {
        // The frame being drawn, and those drawn before it that may still be on screen: the
        // outline holds all of them until the newer frame is shown, so that it never clips what
        // is on screen nor uncovers what is not drawn yet.
        bounding = outlineOf(*drawnBody());
        if (m_following) {
            bounding += m_onScreen;
            for (const auto &frame : m_drawing)
                bounding += frame.second;
        }
    }
    if (m_shown && bounding == m_bounding && m_input == m_sentInput)
        return; // nothing new for the window system
    m_bounding = bounding;
    if (m_view && m_shown) {
        m_sentInput = m_input;
        platform::panelWindow().setRegions(*m_view, m_bounding, m_input);
    }
}

// ---- the body the views draw ------------------------------------------------------------------

void IslandPanel::watchBody() {
    QQuickItem *root = m_view->rootObject();
    auto *body = root ? root->findChild<QQuickItem *>(u"body"_s) : nullptr;
    if (!body || !QQmlProperty(body, u"radius"_s).isValid() || !QQmlProperty(root, u"moving"_s).isValid())
        return; // the stand-in body, whose outline is the state's
    m_root = root;
    m_body = body;
    for (auto changed :
         {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged, &QQuickItem::heightChanged})
        connect(body, changed, this, &IslandPanel::bodyChanged);
    QQmlProperty(body, u"radius"_s).connectNotifySignal(this, SLOT(bodyChanged()));
    QQmlProperty(body, u"shoulder"_s).connectNotifySignal(this, SLOT(bodyChanged()));
    QQmlProperty(root, u"moving"_s).connectNotifySignal(this, SLOT(bodyChanged()));
}

std::optional<BodyShape> IslandPanel::drawnBody() const {
    if (!m_body)
        return std::nullopt;
    return BodyShape{m_body->mapRectToScene(QRectF(0, 0, m_body->width(), m_body->height())),
                     m_body->property("radius").toDouble(), m_body->property("shoulder").toDouble()};
}

bool IslandPanel::translucent() const {
    // The window's visual is chosen when it is made and never changes: asked once.
    if (!m_translucent && m_view && m_view->handle())
        m_translucent = platform::panelWindow().translucent(*m_view);
    return m_translucent.value_or(false);
}

void IslandPanel::bodyChanged() {
    // The body moves (or snapped without motion): follow it from the next frame on, until its
    // springs rest and its last frame is on screen. A frame is asked for, so a snap is followed too.
    if (!m_following.exchange(true))
        m_onScreen = m_bounding; // at rest, the window shows what its outline holds
    m_view->update();
}

void IslandPanel::followBody() {
    if (!m_following)
        return;
    if (!m_view->isExposed()) {
        // No frames are shown: the outline is the body's as it stands.
        m_drawing.clear();
        m_onScreen = outlineOf ? outlineOf(*drawnBody()) : m_stateOutline;
        m_following = m_root->property("moving").toBool();
        applyRegions();
        return;
    }
    m_drawing.emplace_back(++m_frameCount, outlineOf ? outlineOf(*drawnBody()) : m_stateOutline);
    // A frame whose showing is not reported (or reported late) holds the outline no longer
    // than three frames: then it counts as shown.
    while (m_drawing.size() > 3) {
        m_onScreen = m_drawing.front().second;
        m_drawing.pop_front();
    }
    applyRegions();
    // The springs rest: should the last frame's showing not be reported, the outline is the
    // body's alone a moment later anyway.
    if (!m_root->property("moving").toBool())
        m_rest.start(std::chrono::milliseconds(100));
}

void IslandPanel::rest() {
    if (!m_following || m_root->property("moving").toBool())
        return;
    m_drawing.clear();
    m_onScreen = outlineOf ? outlineOf(*drawnBody()) : m_stateOutline;
    m_following = false;
    applyRegions();
}

void IslandPanel::frameShown(quint64 frame) {
    while (!m_drawing.empty() && m_drawing.front().first <= frame) {
        if (m_drawing.front().first == frame)
            m_onScreen = m_drawing.front().second;
        m_drawing.pop_front();
    }
    if (m_drawing.empty() && !m_root->property("moving").toBool()) {
        m_following = false;
        m_rest.stop();
    }
    applyRegions();
}

void IslandPanel::orderFront() {
    if (!m_view) {
        m_shown = true;
        return;
    }
    if (!m_shown) {
        platform::panelWindow().prepare(*m_view);
        m_view->setGeometry(m_frame);
        m_view->show();
        m_shown = true;
        m_bounding = m_body && outlineOf ? outlineOf(*drawnBody()) : m_stateOutline;
        m_onScreen = m_bounding;
        m_sentInput = m_input;
        platform::panelWindow().setRegions(*m_view, m_bounding, m_input);
    }
    m_view->raise();
}

void IslandPanel::takeFocus() {
    const bool before = hasFocus();
    if (!m_view)
        m_focus = true;
    else
        platform::panelWindow().takeFocus(*m_view);
    if (hasFocus() != before)
        Q_EMIT focusChanged();
}

void IslandPanel::giveBackFocus() {
    const bool before = hasFocus();
    if (!m_view)
        m_focus = false;
    else
        platform::panelWindow().giveBackFocus(*m_view);
    if (hasFocus() != before)
        Q_EMIT focusChanged();
}

bool IslandPanel::hasFocus() const { return m_view ? platform::panelWindow().hasFocus(*m_view) : m_focus; }

namespace {
bool isTextField(const QQuickItem *item) {
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}
} // namespace

bool IslandPanel::editingText() const { return m_view && isTextField(m_view->activeFocusItem()); }

void IslandPanel::endEditing() {
    if (!m_view)
        return;
    // Clearing the field's focus hands the active focus to its scope. (Focusing the scope
    // instead would hand it straight back to the field.)
    for (int depth = 0; depth < 16 && isTextField(m_view->activeFocusItem()); ++depth)
        m_view->activeFocusItem()->setFocus(false);
}

bool IslandPanel::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The island's own keys come before any shortcut map: claim them here, act on the press.
        const auto *item = qobject_cast<QQuickItem *>(watched);
        if (watched != m_view.get() && !(item && item->window() == m_view.get()))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (onKey && onKey(readKey(*key))) {
            key->accept();
            m_swallowNext = key->key();
            return true;
        }
        return false;
    }
    if (watched != m_view.get())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (m_swallowNext == key->key()) {
            m_swallowNext = 0;
            return true;
        }
        m_swallowNext = 0;
        return onKey && onKey(readKey(*key));
    }
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const bool touchpad = wheel->device() && wheel->device()->type() == QInputDevice::DeviceType::TouchPad;
        m_swipes->feed(wheel->angleDelta(), touchpad, wheel->inverted());
        return false; // the views scroll too
    }
    default:
        return false;
    }
}

} // namespace velmorix
