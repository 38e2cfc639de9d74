#include "hooks.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace velmorix::Hooks {

bool validKey(const QString &key) {
    if (key.size() != 48)
        return false;
    for (QChar c : key)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

std::optional<QString> command(Agent agent, const QString &key) {
    if (!validKey(key))
        return std::nullopt;
    return u"t=$(ps -o tty= -p $PPID); curl -s --noproxy '*' --connect-timeout 1 -H 'Expect:' "
           "-H 'Content-Type: application/json' -H '"_s +
           u"X-Velmorix-Key: "_s + key +
           u"' -H \"X-App: $__CFBundleIdentifier\" -H \"X-Tty: $t\" --data-binary @- http://127.0.0.1:"_s +
           QString::number(port) + u'/' + agents::rawValue(agent) + u" || true"_s;
}

QByteArray decisionReply(bool allow) {
    nlohmann::json decision = {{"behavior", allow ? "allow" : "deny"}};
    if (!allow)
        decision["message"] = "The user denied this from Velmorix.";
    const nlohmann::json body = {
        {"hookSpecificOutput", {{"decision", decision}, {"hookEventName", "PermissionRequest"}}}};
    return QByteArray::fromStdString(body.dump());
}

} // namespace velmorix::Hooks
