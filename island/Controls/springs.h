#pragma once
// Every island animation is a damped spring given as (response, damping fraction): the period of
// the undamped oscillation in seconds and the share of critical damping. Qt Quick's
// SpringAnimation steps a spring of its own units instead; this is the one place that converts.

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

namespace springs {
/// SpringAnimation takes one step per 16 ms with mass 1: v += spring·(to − x) − damping·v, then
/// x += v·0.016. The conversion picks `spring` and `damping` so that the two modes of that step
/// decay and turn exactly as the continuous spring's do over 16 ms: the same overshoot, the same
/// settling, the same period.
inline constexpr double frame = 0.016;
[[nodiscard]] double stiffness(double response, double fraction);
[[nodiscard]] double damping(double response, double fraction);
} // namespace springs

/// The conversion for QML (`Spring` uses it).
class Springs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    Springs() = default;
    Q_INVOKABLE double stiffness(double response, double fraction) const {
        return springs::stiffness(response, fraction);
    }
    Q_INVOKABLE double damping(double response, double fraction) const { return springs::damping(response, fraction); }
};

} // namespace velmorix
