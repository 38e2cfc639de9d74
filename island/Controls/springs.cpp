#include "island/Controls/springs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmorix::springs {

namespace {

double omega(double response) { return 2 * std::numbers::pi / std::max(response, 0.02); }

// The step maps (x − to, v) by a matrix whose determinant is 1 − damping and whose trace is
// 2 − frame·spring − damping; the continuous spring's modes over one frame are e^(λ·frame).
double modeSum(double w, double zeta) {
    const double decay = std::exp(-zeta * w * frame);
    if (zeta < 1)
        return 2 * decay * std::cos(w * std::sqrt(1 - zeta * zeta) * frame);
    return 2 * decay * std::cosh(w * std::sqrt(zeta * zeta - 1) * frame);
}

} // namespace

double damping(double response, double fraction) {
    return 1 - std::exp(-2 * std::max(fraction, 0.0) * omega(response) * frame);
}

double stiffness(double response, double fraction) {
    const double w = omega(response);
    const double zeta = std::max(fraction, 0.0);
    return (2 - damping(response, fraction) - modeSum(w, zeta)) / frame;
}

} // namespace velmorix::springs
