#include "prefs.h"

#include "ownfiles.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

/// Makes the settings file 0600 in a 0700 folder before QSettings writes it. QSettings replaces
/// the file through a temporary file that takes the mode of the file it replaces (0600 from its
/// creation when that file exists), so a file that is there and owner-only stays owner-only.
/// A link at the file's name is the user's and is left as it is.
void prepareSettingsFile(const QString &path) {
    if (!makeOwnFolder(QFileInfo(path).absolutePath()))
        return;
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST)
        fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::fchmod(fd, st.st_mode & 0700);
    ::close(fd);
}

} // namespace

std::unique_ptr<QSettings> openSettings() {
    auto settings =
        std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, u"Velmorix"_s, u"Velmorix"_s);
    prepareSettingsFile(settings->fileName());
    return settings;
}

QVariant registeredDefault(const QString &key) {
    // Exactly these ten; every other key has its default where it is read.
    static const QHash<QString, QVariant> defaults = {
        {u"palette"_s, u"black"_s}, {u"language"_s, u"system"_s}, {u"hotkey"_s, true},
        {u"followMouse"_s, true},   {u"hoverDelay"_s, 0.18},      {u"showClock"_s, true},
        {u"clipboardOn"_s, false},  {u"musicWings"_s, true},      {u"glass"_s, true},
        {u"badges"_s, true},
    };
    return defaults.value(key);
}

namespace {

QVariant stored(const QSettings &d, const QString &key) {
    const QVariant v = d.value(key);
    return v.isValid() ? v : registeredDefault(key);
}

QString readText(const QSettings &d, const QString &key) {
    const QVariant v = stored(d, key);
    // A value that is not text (a list, say) gives the registered default.
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return registeredDefault(key).toString();
}

bool readBool(const QSettings &d, const QString &key) {
    const QVariant v = stored(d, key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = v.toString().trimmed().toLower();
    if (s == u"true" || s == u"1" || s == u"yes")
        return true;
    if (s == u"false" || s == u"0" || s == u"no" || s.isEmpty())
        return false;
    return registeredDefault(key).toBool();
}

double readNumber(const QSettings &d, const QString &key) {
    bool ok = false;
    const double n = stored(d, key).toDouble(&ok);
    return ok ? n : registeredDefault(key).toDouble();
}

QStringList readList(const QSettings &d, const QString &key) {
    const QVariant v = d.value(key);
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    if (v.typeId() == QMetaType::QVariantList) {
        QStringList out;
        for (const QVariant &e : v.toList())
            if (e.typeId() == QMetaType::QString)
                out << e.toString();
        return out;
    }
    // QSettings gives a one-element list back as a plain string.
    if (v.typeId() == QMetaType::QString && !v.toString().isEmpty())
        return {v.toString()};
    return {};
}

} // namespace

Prefs::Prefs() { reload(); }

void Prefs::reload() {
    m_d = openSettings();
    const QSettings &d = *m_d;
    m_palette = readText(d, u"palette"_s);
    m_language = readText(d, u"language"_s);
    const QStringList hidden = readList(d, u"hiddenTabs"_s);
    m_hidden = QSet<QString>(hidden.begin(), hidden.end());
    m_hotkey = readBool(d, u"hotkey"_s);
    m_followMouse = readBool(d, u"followMouse"_s);
    m_hoverDelay = readNumber(d, u"hoverDelay"_s);
    m_showClock = readBool(d, u"showClock"_s);
    m_clipboardOn = readBool(d, u"clipboardOn"_s);
    m_glass = readBool(d, u"glass"_s);
    m_badges = readBool(d, u"badges"_s);
    m_devices = readBool(d, u"devices"_s);
    m_realWave = readBool(d, u"realWave"_s);
    m_musicWings = readBool(d, u"musicWings"_s);
    m_order = readList(d, u"tabOrder"_s);
    m_extraWidth = std::min(60.0, std::max(-20.0, readNumber(d, u"extraWidth"_s)));
    m_extraHeight = std::min(16.0, std::max(-6.0, readNumber(d, u"extraHeight"_s)));
}

void Prefs::write(const QString &key, const QVariant &value) {
    m_d->setValue(key, value);
    m_d->sync();
}

QStringList Prefs::hiddenList() const {
    QStringList l(m_hidden.begin(), m_hidden.end());
    l.sort();
    return l;
}

#define VELMORIX_PREF_SETTER(Setter, member, key, Type, signal)                                                       \
    void Prefs::Setter(Type v) {                                                                                       \
        const bool changed = member != v;                                                                              \
        member = v;                                                                                                    \
        write(QStringLiteral(key), QVariant::fromValue(member));                                                                \
        if (changed)                                                                                                   \
            Q_EMIT signal();                                                                                           \
    }

VELMORIX_PREF_SETTER(setPalette, m_palette, "palette", const QString &, paletteChanged)
VELMORIX_PREF_SETTER(setHotkey, m_hotkey, "hotkey", bool, hotkeyChanged)
VELMORIX_PREF_SETTER(setFollowMouse, m_followMouse, "followMouse", bool, followMouseChanged)
VELMORIX_PREF_SETTER(setHoverDelay, m_hoverDelay, "hoverDelay", double, hoverDelayChanged)
VELMORIX_PREF_SETTER(setShowClock, m_showClock, "showClock", bool, showClockChanged)
VELMORIX_PREF_SETTER(setClipboardOn, m_clipboardOn, "clipboardOn", bool, clipboardOnChanged)
VELMORIX_PREF_SETTER(setGlass, m_glass, "glass", bool, glassChanged)
VELMORIX_PREF_SETTER(setBadges, m_badges, "badges", bool, badgesChanged)
VELMORIX_PREF_SETTER(setDevices, m_devices, "devices", bool, devicesChanged)
VELMORIX_PREF_SETTER(setRealWave, m_realWave, "realWave", bool, realWaveChanged)
VELMORIX_PREF_SETTER(setMusicWings, m_musicWings, "musicWings", bool, musicWingsChanged)
VELMORIX_PREF_SETTER(setExtraWidth, m_extraWidth, "extraWidth", double, extraWidthChanged)
VELMORIX_PREF_SETTER(setExtraHeight, m_extraHeight, "extraHeight", double, extraHeightChanged)
#undef VELMORIX_PREF_SETTER

void Prefs::setLanguage(const QString &v) {
    const bool changed = m_language != v;
    m_language = v;
    write(u"language"_s, v);
    if (changed)
        Q_EMIT languageChanged();
}

void Prefs::setHidden(const QSet<QString> &v) {
    const bool changed = m_hidden != v;
    m_hidden = v;
    write(u"hiddenTabs"_s, QStringList(v.begin(), v.end()));
    if (changed) {
        Q_EMIT hiddenChanged();
        Q_EMIT tabsChanged();
    }
}

void Prefs::setOrder(const QStringList &v) {
    const bool changed = m_order != v;
    m_order = v;
    write(u"tabOrder"_s, v);
    if (changed) {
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
    full.insert(j, moved);
    setOrder(rawValues(full));
}

void Prefs::moveTab(const QString &moved, const QString &target) {
    const auto m = fromRaw<Tab>(moved);
    const auto t = fromRaw<Tab>(target);
    if (m && t)
        moveTab(*m, *t);
}

} // namespace velmorix
