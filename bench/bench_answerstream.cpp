// Reading a recorded 2,000-piece answer stream, line by line into events, against the bare work
// any reader of the same bytes does: cutting them at line feeds and decoding each data line's JSON.
// A second line shows the cost against the cut alone.
#include "assistant/answerstream.h"
#include "bench.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QList>

using namespace velmorix;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QByteArray stream = "event: message_start\ndata: {\"type\":\"message_start\",\"message\":{\"id\":\"msg_1\"}}\n\n";
    for (int i = 0; i < 2000; ++i)
        stream += "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":0,\"delta\":"
                  "{\"type\":\"text_delta\",\"text\":\"word" +
                  QByteArray::number(i) + " ünd \"}}\r\n\r\n";
    stream += "event: message_stop\ndata: {\"type\":\"message_stop\"}\n\n";
    // As it arrives: reads of 1,400 bytes.
    QList<QByteArray> reads;
    for (qsizetype i = 0; i < stream.size(); i += 1400)
        reads << stream.mid(i, 1400);

    qsizetype pieces = 0, bare = 0;
    const auto ours = [&] {
        LineSplitter lines;
        QString answer;
        for (const QByteArray &read : reads)
            lines.feed(read, [&](QByteArrayView line) {
                if (const auto event = parseEvent(Brain::claude, line);
                    event && event->kind == StreamEvent::Kind::text) {
                    answer += event->text;
                    ++pieces;
                }
            });
        lines.finish([](QByteArrayView) {});
    };
    const auto baseline = [&] {
        QByteArray joined;
        for (const QByteArray &read : reads)
            joined += read;
        for (const QByteArray &line : joined.split('\n'))
            if (line.startsWith("data:"))
                bare += QJsonDocument::fromJson(line.mid(5)).isObject();
    };
    const auto cutOnly = [&] {
        QByteArray joined;
        for (const QByteArray &read : reads)
            joined += read;
        bare += joined.split('\n').size();
    };
    const auto [a, b] = bench::bestOfEach(40, ours, baseline);
    const auto [c, d] = bench::bestOfEach(40, ours, cutOnly);
    if (pieces != 2000 * 80)
        std::printf("pieces read: %lld\n", qint64(pieces));
    const bool ok = bench::report("answer stream, 2000 pieces vs line cut and JSON", a, b, 1.5);
    std::printf("answer stream, 2000 pieces vs line cut alone: ours %.1f us, cut %.1f us, ratio %.2f (no budget)\n", c,
                d, c / d);
    return ok ? 0 : 1;
}
