/*
 * Forwards every task list call to an engine that is loaded from a separate module on the first
 * open. Until that has worked, each operation that takes a callback answers failure from the event
 * loop, so callers see the same asynchronous behaviour with or without the module. The engine
 * reports changes through a function that emits changed().
 */
#include "platform/linux/edstasklists.h"

#include "platform/backendmodule.h"
#include "platform/linux/edsengine.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTimer>

#if !QT_CONFIG(glib)
#error "The task lists need Qt built with its GLib event dispatcher: their answers come through GLib's main context."
#endif

namespace velmorix::platform {

namespace {
Q_LOGGING_CATEGORY(lcTaskLists, "velmorix.tasks", QtWarningMsg)
} // namespace

EdsTaskLists::EdsTaskLists() {
    // A dispatcher other than GLib's (QT_NO_GLIB set) would never deliver an answer.
    const QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance();
    // The class is checked by name, as Qt has no public type for this dispatcher. It is checked
    // once, so the application object must exist before this one is made.
    m_glib = loop && loop->inherits("QEventDispatcherGlib");
    if (!m_glib)
        qCCritical(lcTaskLists) << "the event loop is not GLib's: the desktop's task lists cannot be linked";
}

EdsTaskLists::~EdsTaskLists() = default;

void EdsTaskLists::open(std::function<void(bool)> done) {
    // A failed load leaves m_engine empty, so the next open tries again. A loaded engine is kept,
    // even across close().
    if (m_glib && !m_engine)
        if (const auto make = backendEntry<MakeEdsTaskEngine>("velmorix_eds", "velmorix_eds_tasks"))
            m_engine.reset(make([this] { Q_EMIT changed(); }));
    if (!m_engine) {
        // `this` is the timer's context, so the answer is dropped if the object is destroyed
        // first.
        QTimer::singleShot(0, this, [done] { done(false); });
        return;
    }
    m_engine->open(std::move(done));
}

void EdsTaskLists::close() {
    if (m_engine)
        m_engine->close();
}

void EdsTaskLists::readAll(std::function<void(std::optional<QList<Task>>)> done) {
    if (!m_engine)
        return QTimer::singleShot(0, this, [done] { done(std::nullopt); });
    m_engine->readAll(std::move(done));
}

void EdsTaskLists::create(const NewTask &task, std::function<void(bool)> done) {
    if (!m_engine)
        return QTimer::singleShot(0, this, [done] { done(false); });
    m_engine->create(task, std::move(done));
}

void EdsTaskLists::setCompleted(const Ref &task, bool completed, std::function<void(bool)> done) {
    if (!m_engine)
        return QTimer::singleShot(0, this, [done] { done(false); });
    m_engine->setCompleted(task, completed, std::move(done));
}

void EdsTaskLists::remove(const Ref &task, std::function<void(bool)> done) {
    if (!m_engine)
        return QTimer::singleShot(0, this, [done] { done(false); });
    m_engine->remove(task, std::move(done));
}

} // namespace velmorix::platform
