#pragma once
// Reading fields of a hook event, which is outside input: a field of the wrong kind reads as absent.

#include <QtCore/QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace velmorix::eventjson {

/// The value under `key`, or none when `object` is not an object or lacks the key.
inline const nlohmann::json *member(const nlohmann::json &object, const char *key) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

/// The text under `key`, or none when it is absent or not a text.
inline std::optional<QString> text(const nlohmann::json &object, const char *key) {
    const auto *v = member(object, key);
    if (!v || !v->is_string())
        return std::nullopt;
    return QString::fromStdString(v->get<std::string>());
}

} // namespace velmorix::eventjson
