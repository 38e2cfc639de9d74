#pragma once
// How deep a JSON text from outside nests, looked at before it is parsed: copying or writing a
// parsed value recurses once per level, so a text nested a hundred thousand levels deep (a hook
// event, an agent's settings file) would overflow the stack.

#include <QtCore/QByteArray>

namespace velmorix {

/// Whether the JSON text nests arrays and objects at most `limit` deep. Brackets inside strings
/// do not count; no agent writes anything near the limit.
inline bool shallowEnough(const QByteArray &text, int limit = 512) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

} // namespace velmorix
