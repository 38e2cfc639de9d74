/*
 * Keeps a client and a running view for each connected source, with every step answered by a
 * callback. openRegistry() fetches the registry and hooks its signals; connectSource() enters a
 * source in m_sources, connects its client and goes on to watch(), whose view feeds added and
 * removed. The asynchronous calls share m_cancel, so drop() ends them together, and each answer
 * tests for cancellation before it touches the owner. Answers about a source look its uid up
 * again, because the source may have gone while the call was under way.
 */
#include "platform/linux/edssources.h"

#include <memory>

namespace velmorix::platform {

namespace {

/// What an asynchronous call needs back: its owner and the source it is for. A call cancelled
/// by drop() finds its owner gone and does nothing but free this.
struct Call {
    EdsSources *owner;
    QString uid;
};

} // namespace

EdsSources::EdsSources(ECalClientSourceType type, const char *extension, const QLoggingCategory &log)
    : m_type(type), m_extension(extension), m_log(log) {}

EdsSources::~EdsSources() { drop(); }

void EdsSources::release(Source &s, gpointer self) {
    if (s.view) {
        // The unref gives up only this reference. If the view is held elsewhere too, a handler
        // left connected would call into self after its end, so the handlers go first.
        g_signal_handlers_disconnect_by_data(s.view, self);
        e_cal_client_view_stop(s.view, nullptr);
        g_object_unref(s.view);
        s.view = nullptr;
    }
    if (s.client) {
        g_object_unref(s.client);
        s.client = nullptr;
    }
}

void EdsSources::drop() {
    if (m_cancel) {
        // Calls under way hold the owner as a plain pointer, so they must be cancelled before it
        // goes.
        g_cancellable_cancel(m_cancel);
        g_object_unref(m_cancel);
        m_cancel = nullptr;
    }
    for (Source &s : m_sources)
        release(s, this);
    m_sources.clear();
    if (m_registry) {
        g_signal_handlers_disconnect_by_data(m_registry, this);
        g_object_unref(m_registry);
        m_registry = nullptr;
    }
}

void EdsSources::forget(const QString &uid) {
    auto it = m_sources.find(uid);
    if (it == m_sources.end())
        return;
    // Source has no destructor that unrefs, so erasing the entry without this would leak its view
    // and client.
    release(*it, this);
    m_sources.erase(it);
}

QStringList EdsSources::connectedSources() const {
    QStringList out;
    for (auto it = m_sources.constBegin(); it != m_sources.constEnd(); ++it)
        if (it->client)
            out << it.key();
    return out;
}

// Finds the uid by comparing pointers. A view that is no longer in the table gives an empty
// string, and the signal handlers then ignore it.
QString EdsSources::sourceOfView(ECalClientView *view) const {
    for (auto it = m_sources.constBegin(); it != m_sources.constEnd(); ++it)
        if (it->view == view)
            return it.key();
    return {};
}

void EdsSources::openRegistry(std::function<void(ESourceRegistry *)> done) {
    // Opening again starts over: sources held so far are released, and a request still waiting
    // never calls its done. A cancelled GCancellable stays cancelled, hence the new one.
    drop();
    m_cancel = g_cancellable_new();
    struct Open {
        EdsSources *owner;
        std::function<void(ESourceRegistry *)> done;
    };
    e_source_registry_new(
        m_cancel,
        [](GObject *, GAsyncResult *result, gpointer data) {
            std::unique_ptr<Open> call(static_cast<Open *>(data));
            GError *error = nullptr;
            ESourceRegistry *registry = e_source_registry_new_finish(result, &error);
            if (cancelled(error)) {
                g_error_free(error);
                return;
            }
            EdsSources *s = call->owner;
            if (!registry) {
                qCWarning(s->m_log) << "no source registry:" << error->message;
                g_error_free(error);
                // opening() is true while m_cancel is set without a registry, so clearing it here
                // ends that state. done comes last and may open again.
                g_clear_object(&s->m_cancel);
                call->done(nullptr);
                return;
            }
            s->m_registry = registry;
            const auto goneCb = +[](ESourceRegistry *, ESource *source, gpointer self) {
                auto *s = static_cast<EdsSources *>(self);
                const QString uid = text(e_source_get_uid(source));
                // The registry reports sources of every kind; only those in the table matter here.
                // One still connecting is in it too, so gone can be told for a source that was
                // never reported as connected.
                if (!s->m_sources.contains(uid))
                    return;
                s->forget(uid);
                if (s->gone)
                    s->gone(uid);
            };
            const auto addedCb = +[](ESourceRegistry *, ESource *source, gpointer self) {
                auto *s = static_cast<EdsSources *>(self);
                if (e_source_has_extension(source, s->m_extension) && e_source_get_enabled(source))
                    s->connectSource(source);
            };
            g_signal_connect(registry, "source-removed", G_CALLBACK(goneCb), s);
            g_signal_connect(registry, "source-disabled", G_CALLBACK(goneCb), s);
            g_signal_connect(registry, "source-added", G_CALLBACK(addedCb), s);
            g_signal_connect(registry, "source-enabled", G_CALLBACK(addedCb), s);
            // Only later arrivals come through the signals, so done gets the registry to connect
            // the sources already there. Overlap does no harm, as connectSource() skips a known
            // uid.
            call->done(registry);
        },
        new Open{this, std::move(done)});
}

void EdsSources::connectSource(ESource *source) {
    const QString uid = text(e_source_get_uid(source));
    if (m_sources.contains(uid))
        return;
    // Entered with a null client before the call starts, so if the same source is reported as
    // added and then enabled while connecting, the second report finds the uid and returns.
    m_sources.insert(uid, {});
    // One second to wait for the backend to come up; never 0, which can hang.
    e_cal_client_connect(
        source, m_type, 1, m_cancel,
        [](GObject *, GAsyncResult *result, gpointer data) {
            std::unique_ptr<Call> call(static_cast<Call *>(data));
            GError *error = nullptr;
            EClient *client = e_cal_client_connect_finish(result, &error);
            if (cancelled(error)) {
                g_error_free(error);
                return;
            }
            EdsSources *s = call->owner;
            if (!client) {
                qCWarning(s->m_log) << call->uid << "did not open:" << error->message;
                g_error_free(error);
                // Without this, the leftover entry would make connectSource() skip the source on
                // every later attempt.
                s->m_sources.remove(call->uid);
                if (s->connected)
                    s->connected(call->uid, false);
                return;
            }
            const auto it = s->m_sources.find(call->uid);
            if (it == s->m_sources.end()) { // gone meanwhile
                g_object_unref(client);
                return;
            }
            // The entry takes over the reference that finish returned, and release() gives it up.
            // It must be set before watch(), which reads the client from the table.
            it->client = E_CAL_CLIENT(client);
            s->watch(call->uid);
            if (s->connected)
                s->connected(call->uid, true);
        },
        new Call{this, uid});
}

void EdsSources::watch(const QString &uid) {
    // The query "#t" is true for every object, so nothing is filtered out.
    e_cal_client_get_view(
        m_sources.value(uid).client, "#t", m_cancel,
        [](GObject *source, GAsyncResult *result, gpointer data) {
            std::unique_ptr<Call> call(static_cast<Call *>(data));
            GError *error = nullptr;
            ECalClientView *view = nullptr;
            if (!e_cal_client_get_view_finish(E_CAL_CLIENT(source), result, &view, &error)) {
                // When cancelled, the owner may no longer exist, so its log must not be read.
                // After any other failure the client stays connected, but no changes arrive from
                // this source.
                if (!cancelled(error))
                    qCWarning(call->owner->m_log) << "no view of" << call->uid << ":" << error->message;
                g_error_free(error);
                return;
            }
            EdsSources *s = call->owner;
            const auto it = s->m_sources.find(call->uid);
            if (it == s->m_sources.end()) {
                g_object_unref(view);
                return;
            }
            // Stored before the view starts, since the handlers find their uid through
            // sourceOfView() and would drop objects from a view not yet in the table.
            it->view = view;
            const auto addedCb = +[](ECalClientView *view, const GSList *objects, gpointer self) {
                auto *s = static_cast<EdsSources *>(self);
                if (const QString uid = s->sourceOfView(view); !uid.isEmpty() && s->added)
                    s->added(uid, objects);
            };
            const auto removedCb = +[](ECalClientView *view, const GSList *ids, gpointer self) {
                auto *s = static_cast<EdsSources *>(self);
                if (const QString uid = s->sourceOfView(view); !uid.isEmpty() && s->removed)
                    s->removed(uid, ids);
            };
            g_signal_connect(view, "objects-added", G_CALLBACK(addedCb), s);
            // Changed objects take the same path as new ones, so whoever sets added must expect
            // objects it already has.
            g_signal_connect(view, "objects-modified", G_CALLBACK(addedCb), s);
            g_signal_connect(view, "objects-removed", G_CALLBACK(removedCb), s);
            // Started last: the view first reports the existing objects through objects-added, and
            // handlers connected afterwards could miss them.
            e_cal_client_view_start(view, nullptr);
        },
        new Call{this, uid});
}

} // namespace velmorix::platform
