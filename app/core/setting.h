#pragma once

#include <QtCore/QSettings>
#include <QtCore/QStringList>
#include <memory>

namespace velmorix {

/// The user's settings file: $XDG_CONFIG_HOME/Velmorix/Velmorix.ini, owner-only.
std::unique_ptr<QSettings> openSettingsFile();

/// One declared setting: its key in the settings file, its type (T: QString, bool, double or
/// QStringList), its default and, for a number, the range its reads are held to. Defaults answer
/// reads of absent or unreadable values and are never written; a range bounds reads only, so the
/// stored number stays as it was assigned.
template <typename T>
struct Setting {
    QString key;
    T fallback{};
    double min = 0;
    double max = 0;
    bool ranged = false;
    /// Read by QVariant's own conversion rather than the checks above (a flag is on unless it
    /// reads "", "0" or "false"), as some keys always have been.
    bool loose = false;

    [[nodiscard]] const QString &name() const { return key; }
    /// One of a family of settings under one key, such as one per agent: "key.member".
    [[nodiscard]] Setting member(const QString &name) const {
        Setting s = *this;
        s.key += u'.' + name;
        return s;
    }
    [[nodiscard]] T read(const QSettings &d) const;
    [[nodiscard]] T read() const { return read(*openSettingsFile()); }
    void write(QSettings &d, const T &v) const;
    void write(const T &v) const { write(*openSettingsFile(), v); }
    void remove() const { openSettingsFile()->remove(name()); }
};

/// A number setting whose reads are held to [min, max].
inline Setting<double> ranged(const char *key, double fallback, double min, double max) {
    return {QString::fromLatin1(key), fallback, min, max, true};
}

template <>
QString Setting<QString>::read(const QSettings &d) const;
template <>
bool Setting<bool>::read(const QSettings &d) const;
template <>
double Setting<double>::read(const QSettings &d) const;
template <>
QStringList Setting<QStringList>::read(const QSettings &d) const;

/// A setting read by QVariant's own conversion.
template <typename T>
Setting<T> loose(const char *key, T fallback = {}) {
    return {QString::fromLatin1(key), fallback, 0, 0, false, true};
}

extern template struct Setting<QString>;
extern template struct Setting<bool>;
extern template struct Setting<double>;
extern template struct Setting<QStringList>;

} // namespace velmorix
