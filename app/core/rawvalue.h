#pragma once
// Enumerations kept in files and read by the views and by peers under their raw text, which is the
// enumerator's own name with its first letter in lower case (QML sees an enumerator only when its
// name begins in upper case: `Island.Music` reads "music"). Works for any enumeration declared
// with Q_ENUM or Q_ENUM_NS.

#include <QtCore/QLatin1String>
#include <QtCore/QList>
#include <QtCore/QMetaEnum>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <optional>

namespace velmorix {

namespace detail {
[[nodiscard]] inline QString rawOf(const char *key) {
    QString raw = QString::fromLatin1(key);
    if (!raw.isEmpty())
        raw[0] = raw[0].toLower();
    return raw;
}
/// `raw` is the raw text of the enumerator `key` (compared in place: peers' requests read it).
[[nodiscard]] inline bool isRawOf(QStringView raw, const char *key) {
    const QLatin1String name(key);
    if (raw.size() != name.size() || raw.isEmpty())
        return false;
    return raw[0] == QChar(QLatin1Char(name[0])).toLower() && raw.mid(1) == name.mid(1);
}
} // namespace detail

/// The value's raw text.
template <class E>
[[nodiscard]] QString rawValue(E value) {
    return detail::rawOf(QMetaEnum::fromType<E>().valueToKey(int(value)));
}

template <class E>
[[nodiscard]] QStringList rawValues(const QList<E> &values) {
    QStringList out;
    out.reserve(values.size());
    for (E v : values)
        out << rawValue(v);
    return out;
}

/// The value whose raw text is exactly `raw`; none for any other text (a scoped name, another case,
/// a number).
template <class E>
[[nodiscard]] std::optional<E> fromRaw(QStringView raw) {
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    for (int i = 0; i < meta.keyCount(); ++i)
        if (detail::isRawOf(raw, meta.key(i)))
            return E(meta.value(i));
    return std::nullopt;
}

} // namespace velmorix
