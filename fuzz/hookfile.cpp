// The agents' settings-file hook merge and removal on any bytes. Among the handlers in the groups
// of list-valued events (the only ones removal touches): a merge leaves exactly our entries, each
// with today's line; merging again changes nothing; a merge with another key or socket replaces
// every one of ours; a removal leaves none of ours and is done once. Input too deep to handle is
// refused as an unusable file, never parsed.
//
// Input: one byte of flags, then the file. Flag bit 0 picks the agent, bit 1 changes the socket
// as well as the key in the second merge, bit 2 wraps the file in 100,000 levels of lists.

#include "fuzzcheck.h"
#include "agents/Agents/hookfiles.h"
#include "agents/Agents/hooks.h"
#include "agents/Agents/jsondepth.h"

#include <QtCore/QByteArray>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

using namespace velmorix;
using nlohmann::json;

namespace {
const QString firstKey = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef");
const QString secondKey = QStringLiteral("ffffffffffffffffffffffffffffffffffffffffffffffff");

/// Our handlers among the groups of list-valued events: the event of each and its line.
std::multiset<std::pair<std::string, std::string>> ownHandlers(const QByteArray &bytes) {
    std::multiset<std::pair<std::string, std::string>> found;
    const Hooks::Settings settings = Hooks::readSettings(bytes);
    for (const auto &[event, list] : settings.hooks.items()) {
        if (!list.is_array())
            continue;
        for (const json &group : list) {
            if (!group.is_object() || !group.contains("hooks") || !group["hooks"].is_array())
                continue;
            for (const json &h : group["hooks"])
                if (Hooks::isOwnHandler(h))
                    found.emplace(event, h["command"].get<std::string>());
        }
    }
    return found;
}

/// Exactly one handler of ours per event of today's entries, each with today's line.
void checkOnlyToday(const QByteArray &bytes, Agent agent, const QString &key) {
    const auto entries = Hooks::config(agent, key);
    const auto line = Hooks::command(agent, key);
    FUZZ_ASSERT(entries && line);
    std::multiset<std::pair<std::string, std::string>> expected;
    for (const auto &[event, group] : entries->items())
        expected.emplace(event, line->toStdString());
    FUZZ_ASSERT(ownHandlers(bytes) == expected);
}

void useSocketFolder(const char *folder) { ::setenv("XDG_RUNTIME_DIR", folder, 1); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    useSocketFolder("/run/user/1000");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzcheck::UnitTimer timer;
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    const Agent agent = flags & 1 ? Agent::codex : Agent::claude;
    const bool otherSocket = flags & 2;
    QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (flags & 4) {
        constexpr qsizetype depth = 100000;
        bytes = QByteArray(depth, '[') + bytes + QByteArray(depth, ']');
    }
    useSocketFolder("/run/user/1000");

    // Too deep: refused as unusable by every entry point, before any parsing.
    if (!shallowEnough(bytes)) {
        bool refused = false;
        try {
            (void)Hooks::readSettings(bytes);
        } catch (const Hooks::Failure &) {
            refused = true;
        }
        FUZZ_ASSERT(refused);
    }

    // Removal: none of ours left, and a second removal has nothing to do.
    std::optional<QByteArray> removed;
    try {
        removed = Hooks::removeOwn(bytes);
    } catch (const Hooks::Failure &) {
    }
    if (removed) {
        FUZZ_ASSERT(ownHandlers(*removed).empty());
        FUZZ_ASSERT(Hooks::removeOwn(*removed) == *removed);
    }

    std::optional<QByteArray> merged;
    try {
        merged = Hooks::merge(bytes, agent, firstKey);
    } catch (const Hooks::Failure &) {
        return 0; // unusable, or an event of ours that is not a list
    }
    // A file that merges also goes through removal.
    FUZZ_ASSERT(removed.has_value());
    checkOnlyToday(*merged, agent, firstKey);
    FUZZ_ASSERT(Hooks::merge(*merged, agent, firstKey) == *merged);
    FUZZ_ASSERT(Hooks::ownHooks(*merged, agent, firstKey) == Hooks::OwnHooks::current);

    // Another key (and maybe another socket) replaces every one of ours.
    if (otherSocket)
        useSocketFolder("/run/user/1001");
    const QByteArray rekeyed = Hooks::merge(*merged, agent, secondKey);
    checkOnlyToday(rekeyed, agent, secondKey);
    FUZZ_ASSERT(Hooks::merge(rekeyed, agent, secondKey) == rekeyed);

    const QByteArray cleared = Hooks::removeOwn(rekeyed);
    FUZZ_ASSERT(ownHandlers(cleared).empty());
    FUZZ_ASSERT(Hooks::removeOwn(cleared) == cleared);
    useSocketFolder("/run/user/1000");
    return 0;
}
