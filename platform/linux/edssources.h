#pragma once
// The plumbing the task lists and the calendars share inside the Evolution Data Server module:
// the registry of sources, one client per enabled source of one kind (connected asynchronously,
// waiting at most a second for its backend) and one started view of all its objects.

#include <QtCore/QHash>
#include <QtCore/QLoggingCategory>
#include <QtCore/QString>
#include <functional>
#include <libecal/libecal.h>

namespace velmorix::platform {

/// Whether `error` says the call was cancelled: the owner is gone or closed, so nothing is told.
inline bool cancelled(const GError *error) { return error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

/// A GLib string as text; empty for none.
inline QString text(const char *s) { return s ? QString::fromUtf8(s) : QString(); }

class EdsSources {
public:
    /// The sources with `extension` (E_SOURCE_EXTENSION_TASK_LIST, …) opened as `type`.
    EdsSources(ECalClientSourceType type, const char *extension, const QLoggingCategory &log);
    ~EdsSources();
    EdsSources(const EdsSources &) = delete;
    EdsSources &operator=(const EdsSources &) = delete;

    /// A source's client connected (true), or did not (false; the source is forgotten again).
    std::function<void(const QString &uid, bool connected)> connected;
    /// Objects came or changed in a source's view (components, as the view gives them).
    std::function<void(const QString &uid, const GSList *objects)> added;
    /// Objects left a source's view (ECalComponentId).
    std::function<void(const QString &uid, const GSList *ids)> removed;
    /// A source was removed or disabled: its client and view are gone.
    std::function<void(const QString &uid)> gone;

    /// Asks for the registry; `done` gets it (nullptr when there is none), never after drop().
    /// Sources added or enabled later are connected from then on.
    void openRegistry(std::function<void(ESourceRegistry *)> done);
    /// Connects the source's client, then starts its view; nothing when the source is known.
    void connectSource(ESource *source);
    /// Cancels what is under way and lets go of every view, client and the registry.
    void drop();

    [[nodiscard]] bool opening() const { return m_cancel && !m_registry; }
    [[nodiscard]] ESourceRegistry *registry() const { return m_registry; }
    [[nodiscard]] GCancellable *cancellable() const { return m_cancel; }
    /// The connected client of a source, or none.
    [[nodiscard]] ECalClient *client(const QString &uid) const { return m_sources.value(uid).client; }
    /// The sources whose client is connected.
    [[nodiscard]] QStringList connectedSources() const;

private:
    struct Source {
        ECalClient *client = nullptr;
        ECalClientView *view = nullptr;
    };
    static void release(Source &s, gpointer self);
    void watch(const QString &uid);
    QString sourceOfView(ECalClientView *view) const;
    void forget(const QString &uid);

    ECalClientSourceType m_type;
    const char *m_extension;
    const QLoggingCategory &m_log;
    GCancellable *m_cancel = nullptr;
    ESourceRegistry *m_registry = nullptr;
    QHash<QString, Source> m_sources; // a source being connected is there with no client yet
};

} // namespace velmorix::platform
