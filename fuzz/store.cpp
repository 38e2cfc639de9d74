// The JSON store reader on any bytes: a file that reads is written back byte-stable (read, write,
// read, write gives the same bytes twice), and a file that does not read fails with an exception
// of the standard kinds, which loadJSON turns into a set-aside file.

#include "fuzzcheck.h"
#include "app/core/json.h"

#include <QtCore/QList>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace {

// A record with every kind of field the coding knows, each plain and optional.
struct Record {
    QUuid id;
    QString text;
    QDateTime date;
    std::optional<QDateTime> due;
    QByteArray data;
    bool done = false;
    int count = 0;
    std::optional<qint64> big;
    std::optional<quint8> small;
    std::optional<quint64> huge;
    double level = 0;
    std::optional<float> ratio;
    QUrl link;
    std::optional<QUrl> source;
    QList<QString> tags;
    std::optional<QList<qint32>> marks;
};
VELMORIX_JSON(Record, id, text, date, due, data, done, count, big, small, huge, level, ratio, link, source, tags, marks)

// The shape of the smaller stores: a list of records inside an object.
struct Shelf {
    QString name;
    QList<Record> records;
    std::optional<Record> pinned;
};
VELMORIX_JSON(Shelf, name, records, pinned)

template <class T>
std::optional<T> read(const std::string &bytes) {
    try {
        return velmorix::StoreJson::parse(bytes.begin(), bytes.end()).get<T>();
    } catch (const std::exception &) {
        return std::nullopt; // a broken file: set aside by loadJSON
    }
}

template <class T>
std::string write(const T &value) {
    return velmorix::StoreJson(value).dump();
}

template <class T>
void roundTrip(const std::string &bytes) {
    const std::optional<T> first = read<T>(bytes);
    if (!first)
        return;
    const std::string once = write(*first);
    const std::optional<T> second = read<T>(once);
    // What we wrote we read back, and write it the same way.
    FUZZ_ASSERT(second.has_value());
    FUZZ_ASSERT(write(*second) == once);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzcheck::UnitTimer timer;
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    roundTrip<Record>(bytes);
    roundTrip<QList<Record>>(bytes);
    roundTrip<Shelf>(bytes);
    return 0;
}
