#include "island.h"

#include <QtQml/QJSEngine>

namespace velmorix {

Island &Island::instance() {
    static Island *i = new Island;
    return *i;
}

Island *Island::create(QQmlEngine *, QJSEngine *) {
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void Island::setOpen(bool open) {
    if (m_open == open)
        return;
    m_open = open;
    Q_EMIT openChanged();
}

void Island::setTab(Tab tab) {
    if (m_tab == tab)
        return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

void Island::showPopup(const Popup &popup, std::function<void()> go, double seconds) {
    m_popupWork.stop();
    m_popupGo = std::move(go);
    m_popup = popup;
    Q_EMIT popupChanged();
    connect(&m_popupWork, &platform::Timer::timeout, this, &Island::hidePopup, Qt::UniqueConnection);
    m_popupWork.start(std::chrono::milliseconds(qint64(seconds * 1000)));
}

void Island::hidePopup() {
    m_popupWork.stop();
    m_popupGo = nullptr;
    m_popup.reset();
    Q_EMIT popupChanged();
}

void Island::select(Tab tab) { setTab(tab); }

} // namespace velmorix
