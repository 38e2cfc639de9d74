/*
 * Connects coding agents to the hub by writing hook entries into their settings files, and undoes
 * it again. The free functions work out folders, texts and the stored folder; the AgentHub methods
 * below combine them with the hook key, the folder dialog and the island. Connecting, copying the
 * prompt and renewing first load the key and do their work in the callback, so nothing is written
 * or copied without one. The linked and foreign marks change only after the step they depend on
 * has succeeded.
 */
#include "agents/Agents/linking.h"
#include "agents/Agents/agentsettings.h"

#include "agents/Agents/agenthub.h"
#include "agents/Agents/hookfiles.h"
#include "app/core/prefs.h"
#include "app/core/tab.h"
#include "island/Requests/islandrequests.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

using namespace Qt::StringLiterals;

namespace velmorix::linking {

namespace {
Setting<QString> folderSetting(Agent agent) { return agentsettings::agentFolder.member(rawValue(agent)); }
} // namespace

QString homeFolder() {
    // Cleaning drops a trailing slash, which rememberFolder relies on when it compares paths with
    // the home folder plus "/".
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QDir::homePath() : QDir::cleanPath(home);
}

QString configFolder(Agent agent) { return homeFolder() + u'/' + Hooks::folderName(agent); }

platform::FolderPicker::Request folderRequest(Agent agent) {
    platform::FolderPicker::Request r;
    r.start = configFolder(agent);
    r.title = agents::displayName(agent);
    r.accept = QCoreApplication::translate("Linking", "Connect");
    r.message = QCoreApplication::translate("Linking", "Velmorix adds its own lines to %1 in the %2 folder and keeps a "
                                                       "backup next to it. Just press Connect.")
                    .arg(Hooks::settingsFileName(agent), Hooks::folderName(agent));
    r.showHidden = true;
    return r;
}

bool isAgentFolder(Agent agent, const QString &folder) {
    // A prefix is enough, so a second folder such as ".claude-work" is accepted for ".claude" even
    // before it holds a settings file.
    if (QFileInfo(folder).fileName().startsWith(Hooks::folderName(agent)))
        return true;
    return QFileInfo::exists(QDir(folder).filePath(Hooks::settingsFileName(agent)));
}

QString wrongFolderText(Agent agent) {
    return QCoreApplication::translate("Linking", "That isn't the %1 folder.").arg(Hooks::folderName(agent));
}

QString noFolderYetText(Agent agent) {
    return QCoreApplication::translate("Linking", "There is no %1 folder yet. %2 makes it the first time it runs: "
                                                  "start it once, then press Connect.")
        .arg(Hooks::folderName(agent), agents::displayName(agent));
}

QString setupPrompt(Agent agent, const QString &key) {
    QString entries;
    try {
        // Merging into nothing yields just our own entries. On an error the text stays empty and
        // the prompt is still returned, so callers check the key beforehand.
        entries = QString::fromUtf8(Hooks::merge(std::nullopt, agent, key));
    } catch (const Hooks::Error &) {
    }
    return u"Merge these hooks into ~/"_s + Hooks::folderName(agent) + u'/' + Hooks::settingsFileName(agent) +
           u". Keep everything that is already there, make a backup first, and show me the result.\n\n```json\n"_s +
           entries + u"```"_s;
}

void copySecret(const QString &text) {
    // The clipboard takes ownership of the data in setMimeData, so it must not be deleted here.
    auto *data = new QMimeData;
    data->setText(text);
    // Clipboard managers that know this KDE hint leave the entry out of their history; the plain
    // text beside it still pastes normally.
    data->setData(u"x-kde-passwordManagerHint"_s, QByteArrayLiteral("secret"));
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setMimeData(data);
}

void rememberFolder(Agent agent, const QString &folder) {
    const QString home = homeFolder();
    // Cleaned first so that a trailing slash or ".." does not defeat the comparisons. With home
    // "/home/u", "/home/u/.claude/" is kept as "~/.claude", while "/home/u2/x" stays absolute
    // because the slash is part of the prefix.
    QString kept = QDir::cleanPath(folder);
    if (kept == home)
        kept = u"~"_s;
    else if (kept.startsWith(home + u'/'))
        kept = u"~"_s + kept.mid(home.size());
    folderSetting(agent).write(kept);
}

std::optional<QString> rememberedFolder(Agent agent) {
    const QString kept = folderSetting(agent).read();
    if (kept.isEmpty())
        return std::nullopt;
    QString path = kept;
    // The tilde is expanded against the present home folder, so a kept folder follows a home that
    // has moved. Only "~" and "~/" count; "~name" is left as it is.
    if (path == u"~"_s || path.startsWith(u"~/"_s))
        path = homeFolder() + path.mid(1);
    // The setting is not erased here, so a folder that is absent for a while is found again once
    // it is back.
    if (!QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

void forgetFolder(Agent agent) { folderSetting(agent).remove(); }

} // namespace velmorix::linking

// The hub's linking operations --------------------------------------------------------------

namespace velmorix {

namespace {
QString keyLostText() { return Hooks::KeyError().errorDescription(); }
} // namespace

// Closes the island before the dialog and opens it again on the failures that have a message to
// show. A cancelled dialog leaves it closed without an error; after a good choice, reopening is up
// to connectAgent.
std::optional<QString> AgentHub::pickFolder(Agent agent) {
    islandRequests().close();
    // The dialog would open somewhere else and tell the user to just press Connect there.
    if (!QFileInfo(linking::configFolder(agent)).isDir()) {
        setError(linking::noFolderYetText(agent));
        islandRequests().open(Tab::code, false);
        return std::nullopt;
    }
    const std::optional<QString> folder = platform::folderPicker().pick(linking::folderRequest(agent));
    if (!folder)
        return std::nullopt;
    if (linking::isAgentFolder(agent, *folder))
        return folder;
    setError(linking::wrongFolderText(agent));
    islandRequests().open(Tab::code, false);
    return std::nullopt;
}

void AgentHub::connectAgent(Agent agent) {
    setError(std::nullopt);
    // Hooks written with a key that was not kept would make every request of the agent fail.
    m_hookKey.load([this, agent](std::optional<QString> key) {
        if (!key) {
            setError(keyLostText());
            islandRequests().open(Tab::code, false);
            return;
        }
        const std::optional<QString> folder = pickFolder(agent);
        if (!folder)
            return;
        // install comes first because it can throw: then neither the folder nor the link is
        // recorded, and the error is shown when the island opens below.
        try {
            Hooks::install(*folder, agent, *key);
            linking::rememberFolder(agent, *folder);
            setForeignHooks(agent, false);
            setLinked(agent, true);
        } catch (const Hooks::Error &e) {
            setError(e.errorDescription());
        }
        islandRequests().open(Tab::code, false);
    });
}

// An unknown agent name does nothing. The queued call has the hub as its context, so Qt drops it
// if the hub is destroyed first.
void AgentHub::connectAgent(const QString &agent) {
    // From a button in the island: the dialog's own event loop would run while the island, and
    // the button that called, are taken down. Ask once the click has been handled.
    if (const auto a = fromRaw<Agent>(agent))
        QMetaObject::invokeMethod(
            this, [this, a] { connectAgent(*a); }, Qt::QueuedConnection);
}

void AgentHub::disconnectAgent(Agent agent) {
    setError(std::nullopt);
    // Without a remembered folder no file is touched and only the hub's own records are cleared.
    if (const std::optional<QString> folder = linking::rememberedFolder(agent)) {
        try {
            Hooks::uninstall(*folder, agent);
        } catch (const Hooks::Error &e) {
            setError(e.errorDescription());
            // Leaving here keeps the folder and the link, so the user can try to disconnect again.
            return;
        }
    }
    linking::forgetFolder(agent);
    setForeignHooks(agent, false);
    setLinked(agent, false);
    // The ids are gathered first so that the walk over m_sessions has ended before forget is
    // called, which may then change that list.
    QStringList ids;
    for (const AgentSession &s : m_sessions)
        if (s.agent == agent)
            ids << s.id;
    for (const QString &id : ids)
        forget(id);
}

void AgentHub::copySetupPrompt(Agent agent) {
    m_hookKey.load([this, agent](std::optional<QString> key) {
        if (!key) {
            setError(keyLostText());
            return;
        }
        // Checked before copying, so a prompt with an unusable socket path never reaches the
        // clipboard and the agent is not marked as linked.
        if (!Hooks::validSocketPath(Hooks::socketPath())) {
            setError(Hooks::badSocketPathText(Hooks::socketPath()));
            return;
        }
        linking::copySecret(linking::setupPrompt(agent, *key));
        setForeignHooks(agent, false);
        // Marked as linked on trust, since the agent does the merging itself. This route stores no
        // folder, which is why renewHooks can fall back to the default one.
        setLinked(agent, true);
    });
}

void AgentHub::copySetupPrompt(const QString &agent) {
    if (const auto a = fromRaw<Agent>(agent))
        copySetupPrompt(*a);
}

void AgentHub::renewHooks() {
    if (m_linked.isEmpty())
        return;
    m_hookKey.load([this](std::optional<QString> key) {
        if (!key)
            return; // starting the server reports it
        for (Agent agent : agents::all()) {
            if (!m_linked.contains(rawValue(agent)))
                continue;
            // Agents linked by the copied prompt may have no remembered folder, so their usual one
            // is taken.
            const QString folder = linking::rememberedFolder(agent).value_or(linking::configFolder(agent));
            try {
                // Each agent has its own try block, so trouble with one does not keep the others
                // from being renewed. When renew throws, the foreign mark keeps its earlier value.
                setForeignHooks(agent, Hooks::renew(folder, agent, *key) == Hooks::OwnHooks::foreign);
            } catch (const Hooks::Failure &) {
                // A file that is not JSON is the user's to mend; connecting again says so.
            } catch (const Hooks::Error &e) {
                setError(e.errorDescription());
            }
        }
    });
}

QStringList AgentHub::foreignHooksList() const {
    QStringList l(m_foreignHooks.begin(), m_foreignHooks.end());
    // Sorted so that the list does not depend on the order in which the set yields its names.
    l.sort();
    return l;
}

void AgentHub::setForeignHooks(Agent agent, bool foreign) {
    const QString name = rawValue(agent);
    // Returns when the mark already has this value, so the signal is sent only for a real change.
    if (m_foreignHooks.contains(name) == foreign)
        return;
    if (foreign)
        m_foreignHooks.insert(name);
    else
        m_foreignHooks.remove(name);
    Q_EMIT foreignHooksChanged();
}

} // namespace velmorix
