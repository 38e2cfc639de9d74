// The shared spring: a (response, damping fraction) pair drives Qt Quick's SpringAnimation so
// that the motion is the damped spring those two numbers describe.
#include "island/Controls/springs.h"
#include "testmain.h"

#include <QtCore/QAnimationDriver>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <cmath>
#include <numbers>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {

/// Animation time that moves only when the test says so, one 16 ms frame at a time.
class StepDriver : public QAnimationDriver {
public:
    qint64 elapsed() const override { return m_ms; }
    void step(int ms) {
        QCoreApplication::processEvents(); // the animation timer starts on a queued call
        m_ms += ms;
        advance();
    }

private:
    qint64 m_ms = 0;
};

/// The continuous damped spring from 0 towards 1, starting at rest.
double exact(double response, double zeta, double t) {
    const double w = 2 * std::numbers::pi / response;
    if (zeta < 1) {
        const double wd = w * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * w * t) * (std::cos(wd * t) + zeta * w / wd * std::sin(wd * t));
    }
    return 1 - std::exp(-w * t) * (1 + w * t);
}

} // namespace

class TestSprings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followsTheDampedSpring_data();
    void followsTheDampedSpring();
};

void TestSprings::followsTheDampedSpring_data() {
    QTest::addColumn<double>("response");
    QTest::addColumn<double>("zeta");
    QTest::addRow("open 0.42, 0.8") << 0.42 << 0.8;
    QTest::addRow("close 0.3, 1.0") << 0.3 << 1.0;
    QTest::addRow("tab 0.38, 0.78") << 0.38 << 0.78;
    QTest::addRow("nudge 0.42, 0.72") << 0.42 << 0.72;
    QTest::addRow("lift 0.25, 0.65") << 0.25 << 0.65;
}

void TestSprings::followsTheDampedSpring() {
    QFETCH(double, response);
    QFETCH(double, zeta);
    StepDriver driver;
    driver.install();

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQuick\nimport Velmorix.Controls\nItem { property real v: 0\n"
                                 "Behavior on v { Spring { response: ") +
                          QByteArray::number(response) + " ; dampingFraction: " + QByteArray::number(zeta) + " } } }",
                      QUrl());
    std::unique_ptr<QObject> item(component.create());
    QVERIFY2(item, qPrintable(component.errorString()));
    item->setProperty("v", 1.0);

    double peak = 0, worst = 0;
    for (int ms = 16; ms <= 2000; ms += 16) {
        driver.step(16);
        const double v = item->property("v").toDouble();
        peak = std::max(peak, v);
        worst = std::max(worst, std::abs(v - exact(response, zeta, ms / 1000.0)));
    }
    // The frame-stepped spring keeps close to the continuous one all the way...
    QVERIFY2(worst < 0.1, qPrintable(u"largest deviation %1"_s.arg(worst)));
    const double overshoot = zeta < 1 ? std::exp(-std::numbers::pi * zeta / std::sqrt(1 - zeta * zeta)) : 0;
    // ...and overshoots by what the damping fraction gives.
    QVERIFY2(std::abs((peak - 1) - overshoot) < 0.005,
             qPrintable(u"overshoot %1, want %2"_s.arg(peak - 1).arg(overshoot)));
    QCOMPARE(std::round(item->property("v").toDouble() * 1000) / 1000, 1.0); // settled after two seconds
    driver.uninstall();
}

VELMORIX_TEST_MAIN(TestSprings)
#include "tst_springs.moc"
