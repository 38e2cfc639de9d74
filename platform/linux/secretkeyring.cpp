/*
 * Looks up, stores and removes secrets through libsecret without blocking: each request allocates
 * a Call, passes it as user data and ends in a callback that frees it and then runs done. A lookup
 * takes two asynchronous steps, getting the service and searching it; the other two requests take
 * one. The Call's deadline cancels whichever step is running, and the cancellation comes back as
 * an error through the same callback. Apart from the requests, bus signals about collections are
 * turned into unlocked().
 */
#include "platform/linux/secretkeyring.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusServiceWatcher>
#include <libsecret/secret.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace velmorix::platform {

namespace {

// Counted from the creation of a Call, so both steps of a lookup share these two seconds.
constexpr int deadlineMs = 2000;

// Static, so the pointer stays valid for calls still running after the caller has returned. With
// SECRET_SCHEMA_DONT_MATCH_NAME items match by service and account alone, whatever schema name
// they were saved under.
const SecretSchema *schema() {
    static const SecretSchema s = {"org.velmorix.Secret",
                                   SECRET_SCHEMA_DONT_MATCH_NAME,
                                   {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

/// No Secret Service on the bus, or no bus at all.
bool noService(const GError *error) {
    // No error is no evidence that the service is absent, so gotServiceForLookup() then answers
    // failed and not unavailable.
    if (!error)
        return false;
    if (error->domain == G_DBUS_ERROR)
        return error->code == G_DBUS_ERROR_SERVICE_UNKNOWN || error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER;
    // g_bus_get without a session bus address.
    return error->domain == G_IO_ERROR && error->code != G_IO_ERROR_CANCELLED &&
           !qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") && !qEnvironmentVariableIsSet("DISPLAY");
}

/// Keeps GLib's default context turning when Qt's event loop is not GLib-based, so that the
/// asynchronous answers still arrive.
void pumpIfNeeded(QObject *owner) {
    // A test by name covers Qt's several GLib dispatchers, such as QEventDispatcherGlib and
    // QPAEventDispatcherGlib; under these the default context already turns.
    auto *dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher && QByteArray(dispatcher->metaObject()->className()).contains("Glib"))
        return;
    auto *pump = new QTimer(owner);
    // FALSE makes the iteration return at once when nothing is ready, so Qt's event loop is not
    // held up. The timer is a child of the Call's guard and stops with it.
    QObject::connect(pump, &QTimer::timeout, pump, [] { g_main_context_iteration(nullptr, FALSE); });
    pump->start(5);
}

/// One call in flight: its cancellable, its deadline and its callback, freed when it finishes.
template <class Done>
struct Call {
    GCancellable *cancel = g_cancellable_new();
    // Context of the deadline and parent of the pump: destroying the Call drops both, so a late
    // deadline cannot touch a freed cancellable.
    QObject guard;
    Done done;
    // Copies held for the whole call: a lookup reads service and account only in its second step,
    // after lookup() has returned.
    std::string service, account, label, secret;
    bool finished = false;

    explicit Call(Done d) : done(std::move(d)) {
        // Cancelling does not free the Call. The pending operation still finishes, with an error,
        // and its callback does the freeing.
        QTimer::singleShot(deadlineMs, &guard, [this] { g_cancellable_cancel(cancel); });
        pumpIfNeeded(&guard);
    }
    ~Call() { g_object_unref(cancel); }
};

using LookupCall = Call<std::function<void(Keyring::Lookup)>>;
using StoreCall = Call<std::function<void(bool)>>;

// Takes ownership of the call. done is moved out first because it lives inside the Call, which is
// freed before done runs, so neither deadline nor pump lasts into whatever the callback starts.
void finishLookup(LookupCall *call, Keyring::Lookup result) {
    std::unique_ptr<LookupCall> owned(call);
    auto done = std::move(call->done);
    owned.reset();
    done(std::move(result));
}

void searched(GObject *source, GAsyncResult *res, gpointer data) {
    auto *call = static_cast<LookupCall *>(data);
    GError *error = nullptr;
    GList *items = secret_service_search_finish(SECRET_SERVICE(source), res, &error);
    Keyring::Lookup result;
    if (error) {
        result.outcome = noService(error) ? Keyring::Outcome::unavailable : Keyring::Outcome::failed;
        g_error_free(error);
    } else if (!items) {
        result.outcome = Keyring::Outcome::missing;
    } else {
        result.outcome = Keyring::Outcome::failed; // only locked items: no answer without a prompt
        for (GList *l = items; l; l = l->next) {
            auto *item = SECRET_ITEM(l->data);
            if (secret_item_get_locked(item))
                continue;
            // Null when no secret was loaded for the item; the loop then tries the next one.
            if (SecretValue *value = secret_item_get_secret(item)) {
                if (const gchar *text = secret_value_get_text(value)) {
                    // fromUtf8 copies the text, so the value can be released just below. If the
                    // first item is locked and the second readable, the second is the answer; a
                    // value that is not text leaves the outcome at failed.
                    result = {Keyring::Outcome::found, QString::fromUtf8(text)};
                }
                secret_value_unref(value);
                if (result.outcome == Keyring::Outcome::found)
                    break;
            }
        }
        // Reached after the break too: the list and the reference it holds on each item are ours
        // to release.
        g_list_free_full(items, g_object_unref);
    }
    finishLookup(call, std::move(result));
}

void gotServiceForLookup(GObject *, GAsyncResult *res, gpointer data) {
    auto *call = static_cast<LookupCall *>(data);
    GError *error = nullptr;
    SecretService *service = secret_service_get_finish(res, &error);
    if (!service) {
        const bool none = noService(error);
        if (error)
            g_error_free(error);
        finishLookup(call, {none ? Keyring::Outcome::unavailable : Keyring::Outcome::failed, {}});
        return;
    }
    GHashTable *attributes =
        secret_attributes_build(schema(), "service", call->service.c_str(), "account", call->account.c_str(), nullptr);
    // SECRET_SEARCH_ALL returns every match, so a locked item cannot hide a readable one, and
    // SECRET_SEARCH_LOAD_SECRETS brings the values along so that searched() needs no further
    // request. The unlock flag is left out, which is what keeps a prompt from appearing.
    secret_service_search(service, schema(), attributes,
                          SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), call->cancel, searched,
                          call);
    g_hash_table_unref(attributes);
    // Drops only our reference; the pending search holds its own on the service, which searched()
    // receives as its source.
    g_object_unref(service);
}

// Follows the order of finishLookup(): take done out, free the Call, then answer. A cancelled
// store arrives here as an error and answers false.
void stored(GObject *, GAsyncResult *res, gpointer data) {
    std::unique_ptr<StoreCall> call(static_cast<StoreCall *>(data));
    GError *error = nullptr;
    const bool ok = secret_password_store_finish(res, &error);
    if (error)
        g_error_free(error);
    auto done = std::move(call->done);
    call.reset();
    done(ok);
}

void cleared(GObject *, GAsyncResult *res, gpointer data) {
    std::unique_ptr<StoreCall> call(static_cast<StoreCall *>(data));
    GError *error = nullptr;
    secret_password_clear_finish(res, &error); // false with no error: there was nothing to remove
    // Judged by the error and not by the return value, so removing a secret that does not exist
    // answers true.
    const bool ok = !error;
    if (error)
        g_error_free(error);
    auto done = std::move(call->done);
    call.reset();
    done(ok);
}

constexpr auto secretsName = "org.freedesktop.secrets";
constexpr auto collectionInterface = "org.freedesktop.Secret.Collection";

} // namespace

SecretKeyring::SecretKeyring() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus no unlocked() comes from here, but requests can still be made and
    // report their own failure.
    if (!bus.isConnected())
        return;
    const QString service = QString::fromLatin1(secretsName);
    // Unlocking shows as the collection's "Locked" property changing; services that announce
    // only that a collection changed, or a new one, are taken at their word too.
    bus.connect(service, {}, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s, this,
                SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    bus.connect(service, u"/org/freedesktop/secrets"_s, u"org.freedesktop.Secret.Service"_s, u"CollectionChanged"_s,
                this, SLOT(collectionChanged(QDBusObjectPath)));
    bus.connect(service, u"/org/freedesktop/secrets"_s, u"org.freedesktop.Secret.Service"_s, u"CollectionCreated"_s,
                this, SLOT(collectionChanged(QDBusObjectPath)));
    // A keyring started after us.
    auto *watcher = new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &Keyring::unlocked);
}

// Subscribed with an empty path, so it hears the property changes of every object of the service,
// and the interface test leaves the collections. contains() is needed because a missing Locked
// would read as false and pass for an unlock.
void SecretKeyring::propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &) {
    if (interface == QLatin1String(collectionInterface) && changed.contains(u"Locked"_s) &&
        !changed.value(u"Locked"_s).toBool())
        Q_EMIT unlocked();
}

// Serves both the changed and the created signal without asking for the lock state, so unlocked()
// may be emitted while a collection is still locked.
void SecretKeyring::collectionChanged(const QDBusObjectPath &) { Q_EMIT unlocked(); }

void SecretKeyring::lookup(const QString &service, const QString &account, std::function<void(Lookup)> done) {
    auto *call = new LookupCall(std::move(done));
    call->service = service.toStdString();
    call->account = account.toStdString();
    // The session is what secrets are transferred through; opening it along with the service has
    // it ready for the search.
    secret_service_get(SECRET_SERVICE_OPEN_SESSION, call->cancel, gotServiceForLookup, call);
}

void SecretKeyring::store(const QString &service, const QString &account, const QString &label, const QString &secret,
                          std::function<void(bool)> done) {
    auto *call = new StoreCall(std::move(done));
    call->service = service.toStdString();
    call->account = account.toStdString();
    call->label = label.toStdString();
    call->secret = secret.toStdString();
    // Storing again under the same service and account replaces the item's secret and label.
    secret_password_store(schema(), SECRET_COLLECTION_DEFAULT, call->label.c_str(), call->secret.c_str(), call->cancel,
                          stored, call, "service", call->service.c_str(), "account", call->account.c_str(), nullptr);
}

void SecretKeyring::remove(const QString &service, const QString &account, std::function<void(bool)> done) {
    auto *call = new StoreCall(std::move(done));
    call->service = service.toStdString();
    call->account = account.toStdString();
    secret_password_clear(schema(), call->cancel, cleared, call, "service", call->service.c_str(), "account",
                          call->account.c_str(), nullptr);
}

} // namespace velmorix::platform
