// The date-phrase parser runs on every key press in the to-do field: one parse of each prefix of
// a 12-word line, against a bare split of the same prefixes at spaces. Its cost must stay well
// under a millisecond (a frame is 16 ms); the ratio shows what the rules cost beyond reading words.
#include "bench.h"
#include "organiser/when.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <cstdio>

using namespace velmorix;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString line = QStringLiteral("remind me to pay the rent and call mum on friday at 6pm");
    QStringList prefixes;
    for (qsizetype i = 1; i <= line.size(); ++i)
        prefixes << line.left(i);
    const QTimeZone zone("Europe/Istanbul");
    const QDateTime now(QDate(2025, 1, 15), QTime(10, 0), zone);
    (void)When::parse(line, now, std::nullopt, zone); // the tables are built on first use
    qsizetype sink = 0;
    const auto [ours, base] = bench::bestOfEach(
        50,
        [&] {
            for (const QString &p : prefixes)
                sink += When::parse(p, now, std::nullopt, zone).has_value();
        },
        [&] {
            for (const QString &p : prefixes)
                sink += p.split(u' ', Qt::SkipEmptyParts).size();
        });
    const double perPress = ours / double(prefixes.size());
    std::printf("when.parse: %.2f us per key press over %lld presses (sink %lld)\n", perPress,
                static_cast<long long>(prefixes.size()), static_cast<long long>(sink));
    const bool ratioOk = bench::report("when.parse vs split, per line typed", ours, base, 40.0);
    const bool absoluteOk = bench::report("when.parse per key press vs 1 ms", perPress, 1000.0, 0.1);
    return ratioOk && absoluteOk ? 0 : 1;
}
