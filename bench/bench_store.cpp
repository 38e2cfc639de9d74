// Store load and save of 1,000 records against a bare JSON round trip of the same bytes.
#include "bench.h"
#include "app/core/json.h"
#include "platform/fake/fakeplatform.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

using namespace velmorix;

namespace {
struct Rec {
    QUuid id;
    QString text;
    QDateTime date;
    std::optional<QDateTime> due;
    bool done = false;
};
VELMORIX_JSON(Rec, id, text, date, due, done)
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    platform::installFake();
    QList<Rec> recs;
    // The 334 records whose index divides by 3 (0, 3, up to 999) have no due date, so both the
    // filled and the empty optional are stored.
    for (int i = 0; i < 1000; ++i)
        recs.push_back({QUuid::createUuid(), QStringLiteral("Record number %1 with some text, ünicode ğ").arg(i),
                        QDateTime::currentDateTimeUtc().addSecs(i),
                        i % 3 ? std::optional<QDateTime>(QDateTime::currentDateTimeUtc()) : std::nullopt, i % 2 == 0});
    // Saved once before timing, so that the baseline works on the very bytes the store writes for
    // these records.
    saveJSON(recs, QStringLiteral("bench"));
    QFile f(storePath(QStringLiteral("bench")));
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    f.close();
    // A separate file keeps the baseline's truncating write away from the store's own.
    const QString plain = storePath(QStringLiteral("plain"));

    const auto [ours, base] = bench::bestOfEach(
        30,
        [&] {
            saveJSON(recs, QStringLiteral("bench"));
            auto back = loadJSON<QList<Rec>>(QStringLiteral("bench"));
            // An empty result or a wrong count ends the run, so a failed load is not timed as a
            // fast one.
            if (!back || back->size() != 1000)
                std::abort();
        },
        [&] {
            // Each round parses twice and dumps once: the saved bytes become a tree, then text for
            // the write, and the text read back is parsed again, without building a Rec.
            QFile out(plain);
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            out.write(QByteArray::fromStdString(ordered_json::parse(bytes.constBegin(), bytes.constEnd()).dump()));
            out.close();
            QFile in(plain);
            in.open(QIODevice::ReadOnly);
            const QByteArray b = in.readAll();
            auto j = ordered_json::parse(b.constBegin(), b.constEnd());
            if (j.size() != 1000)
                std::abort();
        });
    bench::report("store load+save, 1000 records", ours, base, 1.5);
    return 0;
}
