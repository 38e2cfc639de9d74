#pragma once
// The data folder and the JSON files every store keeps in it.
//
// Coding rules, the same for reading and writing: keys are the record's field names, dates are
// seconds since 1 January 2001 UTC, UUIDs are upper-case text, raw data is base64, an absent
// optional is left out; reading ignores unknown keys and fails on a missing or mistyped one.
// Numbers are read strictly: a whole-number field takes a number of whole value that fits its
// type (not `true`, 3.7 or 1e300), a floating-point field takes a number, and a date lies in the
// years 1 to 9999. A URL field takes the empty text or a valid URL. Records list their fields
// once with VELMORIX_JSON(Type, field, ...).

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace velmorix {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

namespace detail {
template <class T>
inline constexpr bool isWholeNumber =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t> &&
    !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

/// The number in `j` as a T, or an exception when it is not a number, not whole where T is, or
/// out of T's range. (nlohmann's own conversion takes `true` as 1, cuts 3.7 to 3 and turns 1e300
/// into whatever the cast gives.)
template <class T, class J>
T strictNumber(const J &j) {
    // The integer pointer is also given for an unsigned value (as the same bits), so the
    // unsigned one is looked at first.
    const auto *natural = j.template get_ptr<const typename J::number_unsigned_t *>();
    const auto *whole = natural ? nullptr : j.template get_ptr<const typename J::number_integer_t *>();
    const auto *real = j.template get_ptr<const typename J::number_float_t *>();
    if constexpr (std::is_floating_point_v<T>) {
        const T v = natural ? T(*natural) : whole ? T(*whole) : real ? T(*real) : std::numeric_limits<T>::quiet_NaN();
        if (std::isfinite(v))
            return v;
    } else {
        if (natural && std::in_range<T>(*natural))
            return T(*natural);
        if (whole && std::in_range<T>(*whole))
            return T(*whole);
        // Exactly the values of T: [-2^digits, 2^digits) when signed, [0, 2^digits) when not.
        const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
        if (real && *real == std::trunc(*real) && *real >= (std::is_signed_v<T> ? -limit : 0.0) && *real < limit)
            return T(*real);
    }
    throw std::invalid_argument("not a number of the field's type");
}
} // namespace detail

/// The coding of our files: nlohmann's, with numbers read strictly.
template <class T, class = void>
struct StoreCoding : nlohmann::adl_serializer<T> {};
template <class T>
struct StoreCoding<T, std::enable_if_t<detail::isWholeNumber<T> || std::is_floating_point_v<T>>>
    : nlohmann::adl_serializer<T> {
    template <class J>
    static void from_json(const J &j, T &v) {
        v = detail::strictNumber<T>(j);
    }
};

/// A JSON value of our files: keys keep their order, numbers are read strictly.
using StoreJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                       std::uint64_t, double, std::allocator, StoreCoding>;

/// Seconds between 1 January 1970 and 1 January 2001, UTC.
inline constexpr double referenceDateOffset = 978307200.0;

/// The data folder, $XDG_DATA_HOME/Velmorix, kept for the run. The first use makes it a folder
/// of ours (0700) and removes the temporary files killed writes left in it.
[[nodiscard]] QString appSupportFolder();
/// The file of a store: the store name followed by ".json" in the data folder.
[[nodiscard]] QString storePath(const QString &name);

namespace detail {
enum class Read { ok, missing, failed };
/// Reads a store's bytes; "missing" only when there is no such file.
Read readStore(const QString &name, QByteArray &bytes);
/// Sets a store's file aside as "<name>.bozuk-<unix seconds>[-n].json". When that fails, the
/// store is not written again for the rest of the run, so the only copy is not overwritten.
void setAside(const QString &name);
/// Writes a store atomically, 0600 from the start. Ignores failures, as stores do.
bool writeStore(const QString &name, const QByteArray &bytes);
} // namespace detail

/// Whether saves of this store are held back because its broken file could not be set aside.
[[nodiscard]] bool storeBlocked(const QString &name);

/// The store's value, or none when the file is missing, unreadable or undecodable. A file that
/// exists but cannot be read or decoded is set aside first.
template <class T>
std::optional<T> loadJSON(const QString &name) {
    QByteArray bytes;
    switch (detail::readStore(name, bytes)) {
    case detail::Read::missing:
        return std::nullopt;
    case detail::Read::failed:
        detail::setAside(name);
        return std::nullopt;
    case detail::Read::ok:
        break;
    }
    try {
        return StoreJson::parse(bytes.constBegin(), bytes.constEnd()).get<T>();
    } catch (const std::exception &) {
        detail::setAside(name);
        return std::nullopt;
    }
}

/// Writes the whole value to the store's file. Never reports an error.
template <class T>
void saveJSON(const T &value, const QString &name) {
    QByteArray bytes;
    try {
        const std::string text = StoreJson(value).dump();
        bytes = QByteArray(text.data(), qsizetype(text.size()));
    } catch (const std::exception &) {
        return; // nothing that cannot be encoded reaches the disk
    }
    detail::writeStore(name, bytes);
}

/// Date <-> seconds since 1 January 2001. Reading throws for a number of seconds outside the
/// years 1 to 9999 (UTC).
[[nodiscard]] double toReferenceSeconds(const QDateTime &when);
[[nodiscard]] QDateTime fromReferenceSeconds(double seconds);

// Field helpers used by VELMORIX_JSON: optionals are left out when empty and may be absent.
template <class J, class V>
void jsonPut(J &j, const char *key, const V &v) {
    j[key] = v;
}
template <class J, class V>
void jsonPut(J &j, const char *key, const std::optional<V> &v) {
    if (v)
        j[key] = *v;
}
template <class J, class V>
void jsonTake(const J &j, const char *key, V &v) {
    j.at(key).get_to(v);
}
template <class J, class V>
void jsonTake(const J &j, const char *key, std::optional<V> &v) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        v.reset();
    else
        v = it->template get<V>();
}

} // namespace velmorix

#define VELMORIX_JSON_PUT(field) ::velmorix::jsonPut(j, #field, v.field);
#define VELMORIX_JSON_TAKE(field) ::velmorix::jsonTake(j, #field, v.field);
/// Declares the JSON coding of a record from its fields, in order.
#define VELMORIX_JSON(Type, ...)                                                                                       \
    template <class J, std::enable_if_t<nlohmann::detail::is_basic_json<J>::value, int> = 0>                           \
    void to_json(J &j, const Type &v) {                                                                                \
        j = J::object();                                                                                               \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(VELMORIX_JSON_PUT, __VA_ARGS__))                                      \
    }                                                                                                                  \
    template <class J, std::enable_if_t<nlohmann::detail::is_basic_json<J>::value, int> = 0>                           \
    void from_json(const J &j, Type &v) {                                                                              \
        if (!j.is_object())                                                                                            \
            throw std::invalid_argument(#Type " is not an object");                                                    \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(VELMORIX_JSON_TAKE, __VA_ARGS__))                                     \
    }

// Qt types in the coding rules above.
namespace nlohmann {
template <>
struct adl_serializer<QString> {
    template <class J>
    static void to_json(J &j, const QString &s) {
        j = s.toStdString();
    }
    template <class J>
    static void from_json(const J &j, QString &s) {
        s = QString::fromStdString(j.template get<std::string>());
    }
};
template <>
struct adl_serializer<QDateTime> {
    template <class J>
    static void to_json(J &j, const QDateTime &d) {
        // Whole seconds are written as integers, as JSON coders commonly do ("800000000", not "800000000.0").
        const double s = velmorix::toReferenceSeconds(d);
        if (s == std::floor(s) && std::fabs(s) < 9e15)
            j = static_cast<std::int64_t>(s);
        else
            j = s;
    }
    template <class J>
    static void from_json(const J &j, QDateTime &d) {
        if (!j.is_number())
            throw std::invalid_argument("date is not a number");
        d = velmorix::fromReferenceSeconds(j.template get<double>());
    }
};
template <>
struct adl_serializer<QUuid> {
    template <class J>
    static void to_json(J &j, const QUuid &u) {
        j = u.toString(QUuid::WithoutBraces).toUpper().toStdString();
    }
    template <class J>
    static void from_json(const J &j, QUuid &u) {
        const QString s = QString::fromStdString(j.template get<std::string>());
        u = QUuid::fromString(s);
        if (u.isNull() || s.size() != 36)
            throw std::invalid_argument("not a UUID");
    }
};
template <>
struct adl_serializer<QByteArray> {
    template <class J>
    static void to_json(J &j, const QByteArray &b) {
        j = b.toBase64().toStdString();
    }
    template <class J>
    static void from_json(const J &j, QByteArray &b) {
        const std::string s = j.template get<std::string>();
        auto r = QByteArray::fromBase64Encoding(QByteArray(s.data(), qsizetype(s.size())),
                                                QByteArray::AbortOnBase64DecodingErrors);
        if (!r)
            throw std::invalid_argument("not base64");
        b = *r;
    }
};
template <>
struct adl_serializer<QUrl> {
    template <class J>
    static void to_json(J &j, const QUrl &u) {
        j = u.toString(QUrl::FullyEncoded).toStdString();
    }
    template <class J>
    static void from_json(const J &j, QUrl &u) {
        const QString s = QString::fromStdString(j.template get<std::string>());
        u = QUrl(s, QUrl::StrictMode);
        // An empty text is the empty URL; any other text must be one.
        if (!s.isEmpty() && !u.isValid())
            throw std::invalid_argument("not a URL");
    }
};
} // namespace nlohmann
