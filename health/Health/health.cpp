#include "health.h"

#include "platform/clock.h"

#include <array>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {
const std::array<QString, 5> nudgeNames{u"ask"_s, u"move"_s, u"water"_s, u"posture"_s, u"eyes"_s};
}

QString nudgeRaw(Nudge nudge) { return nudgeNames.at(size_t(nudge)); }

std::optional<Nudge> nudgeFromRaw(const QString &raw) {
    for (size_t i = 0; i < nudgeNames.size(); ++i)
        if (nudgeNames[i] == raw)
            return Nudge(i);
    return std::nullopt;
}

void Health::saveDays() { m_saved = platform::clock().now(); }

} // namespace velmorix
