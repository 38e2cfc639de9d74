/*
 * Loads the settings into members once and writes every assignment straight through to the file.
 * One macro list generates the reads, the setters and the resets, so a setting added to it is
 * covered by all three. A setter stores first and emits afterwards, and only when the value
 * differs. The shown tabs are computed on demand from the order and the hidden set, so a change to
 * either also announces the tabs.
 */
#include "app/core/prefs.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix {

Prefs::Prefs() { reload(); }

// Fills the members without emitting, so views already bound to a value are not told of a
// difference.
void Prefs::reload() {
    m_d = openSettingsFile();
    const QSettings &d = *m_d;
#define VELMORIX_PREF_READ(Type, name, setter, declaration) m_##name = prefs::name.read(d);
    VELMORIX_PREFS(VELMORIX_PREF_READ)
#undef VELMORIX_PREF_READ
    const QStringList hidden = prefs::hiddenTabs.read(d);
    m_hidden = QSet<QString>(hidden.begin(), hidden.end());
    m_order = prefs::tabOrder.read(d);
}

template <typename T>
bool Prefs::assign(T &member, const Setting<T> &setting, const T &v) {
    // Compared before the member is overwritten. An equal value is still written and synced, only
    // not announced.
    const bool changed = member != v;
    member = v;
    setting.write(*m_d, member);
    m_d->sync();
    return changed;
}

QStringList Prefs::hiddenList() const {
    QStringList l(m_hidden.begin(), m_hidden.end());
    l.sort();
    return l;
}

#define VELMORIX_PREF_SETTER(Type, name, setter, declaration)                                                          \
    void Prefs::setter(prefs::In<Type> v) {                                                                            \
        if (assign(m_##name, prefs::name, Type(v)))                                                                    \
            Q_EMIT name##Changed();                                                                                    \
    }
VELMORIX_PREFS(VELMORIX_PREF_SETTER)
#undef VELMORIX_PREF_SETTER

void Prefs::setHidden(const QSet<QString> &v) {
    // The set's own order, as it has always been written.
    const bool changed = m_hidden != v;
    m_hidden = v;
    prefs::hiddenTabs.write(*m_d, QStringList(v.begin(), v.end()));
    m_d->sync();
    if (changed) {
        Q_EMIT hiddenChanged();
        Q_EMIT tabsChanged();
    }
}

void Prefs::setOrder(const QStringList &v) {
    if (assign(m_order, prefs::tabOrder, v)) {
        Q_EMIT orderChanged();
        Q_EMIT tabsChanged();
    }
}

QList<Tab> Prefs::shownTabs() const {
    QList<Tab> out;
    for (Tab t : tabs::ordered(tabs::available(), m_order))
        if (!m_hidden.contains(rawValue(t)))
            out << t;
    return out;
}

QStringList Prefs::shownTabNames() const { return rawValues(shownTabs()); }

void Prefs::moveTab(Tab moved, Tab target) {
    if (moved == target)
        return;
    QList<Tab> full = tabs::ordered(tabs::all(), m_order);
    const qsizetype i = full.indexOf(moved);
    const qsizetype j = full.indexOf(target);
    if (i < 0 || j < 0)
        return;
    full.removeAt(i);
    // `j` was found before the removal, so a tab moved right lands after its target and one moved
    // left lands before it: in A B C D, A to C gives B C A D, and D to B gives A D B C.
    full.insert(j, moved);
    setOrder(rawValues(full));
}

void Prefs::moveTab(const QString &moved, const QString &target) {
    const auto m = fromRaw<Tab>(moved);
    const auto t = fromRaw<Tab>(target);
    if (m && t)
        moveTab(*m, *t);
}

void Prefs::resetState() {
    // Each value back to its default, announced; the file keeps none of them.
#define VELMORIX_PREF_RESET(Type, name, setter, declaration) setter(prefs::name.fallback);
    VELMORIX_PREFS(VELMORIX_PREF_RESET)
#undef VELMORIX_PREF_RESET
    setHidden({});
    setOrder({});
// The setters above have just written the defaults, so the keys can only be removed after them.
#define VELMORIX_PREF_FORGET(Type, name, setter, declaration) m_d->remove(prefs::name.key);
    VELMORIX_PREFS(VELMORIX_PREF_FORGET)
#undef VELMORIX_PREF_FORGET
    m_d->remove(prefs::hiddenTabs.key);
    m_d->remove(prefs::tabOrder.key);
    m_d->sync();
}

} // namespace velmorix
