/*
 * Settles what a hook command and the socket server must agree on: key format, socket and lock
 * names, the posting shell line and the permission reply. Nothing is cached, so the folder follows
 * the environment at each call. Both command() forms end in the same key and path checks before
 * any text is joined, and HookServer::listen() applies those checks too.
 */
#include "agents/Agents/hooks.h"

#include <QtCore/QCoreApplication>
#include <nlohmann/json.hpp>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmorix::Hooks {

namespace {
// sockaddr_un's sun_path holds 108 bytes, the last one the terminating zero.
constexpr qsizetype maxSocketPath = 107;
} // namespace

bool validKey(const QString &key) {
    // Matches newKey(): 24 bytes at two hex digits each give 48 characters.
    if (key.size() != 48)
        return false;
    for (QChar c : key)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

QString socketFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime + u"/velmorix"_s;
    // Effective user 1000 gets "/tmp/velmorix-1000"; the server compares the folder's owner with
    // the same id.
    return u"/tmp/velmorix-"_s + QString::number(::geteuid());
}

QString socketPath() { return socketFolder() + u"/hooks.sock"_s; }

QString lockPath() { return socketFolder() + u"/hooks.lock"_s; }

bool validSocketPath(const QString &path) {
    // size() counts UTF-16 units, but the loop below admits only ASCII, so units equal bytes and
    // the path fits sun_path.
    if (path.size() < 2 || path.size() > maxSocketPath || !path.startsWith(u'/'))
        return false;
    for (QChar c : path)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
              c == u'_' || c == u'-' || c == u'/'))
            return false;
    return true;
}

QString badSocketPathText(const QString &path) {
    return QCoreApplication::translate("Hooks",
                                       "Velmorix can't use %1 for its hook socket: the path must be at most 107 "
                                       "bytes long and hold only letters, digits, \".\", \"_\", \"-\" and \"/\".")
        .arg(path);
}

std::optional<QString> command(Agent agent, const QString &key, const QString &socket) {
    if (!validKey(key) || !validSocketPath(socket))
        return std::nullopt;
    // Single quotes keep key and socket literal, while double quotes let the shell expand the app
    // and tty values. The empty Expect header stops curl waiting for a 100 reply, and "|| true"
    // hides a failed post from the agent.
    return u"t=$(ps -o tty= -p $PPID); curl -s --noproxy '*' --connect-timeout 1 -H 'Expect:' "
           "-H 'Content-Type: application/json' -H '"_s +
           u"X-Velmorix-Key: "_s + key +
           u"' -H \"X-App: $__CFBundleIdentifier\" -H \"X-Tty: $t\" --data-binary @- --unix-socket '"_s + socket +
           u"' http://localhost/"_s + rawValue(agent) + u" || true"_s;
}

std::optional<QString> command(Agent agent, const QString &key) { return command(agent, key, socketPath()); }

QByteArray decisionReply(bool allow) {
    nlohmann::json decision = {{"behavior", allow ? "allow" : "deny"}};
    if (!allow)
        decision["message"] = "The user denied this from Velmorix.";
    const nlohmann::json body = {
        {"hookSpecificOutput", {{"decision", decision}, {"hookEventName", "PermissionRequest"}}}};
    // Allowing gives
    // {"hookSpecificOutput":{"decision":{"behavior":"allow"},"hookEventName":"PermissionRequest"}}.
    return QByteArray::fromStdString(body.dump());
}

} // namespace velmorix::Hooks
