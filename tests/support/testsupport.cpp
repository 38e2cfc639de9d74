/*
 * Finds test data through VELMORIX_SOURCE_DIR and reads or writes whole files; a file that cannot
 * be opened ends the run when writing but gives null bytes when reading.
 */
#include "testmain.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace velmorix::test {

QString dataPath(const QString &relative) {
    return qEnvironmentVariable("VELMORIX_SOURCE_DIR") + QStringLiteral("/tests/data/") + relative;
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    // The bytes are flushed when f closes on return.
    f.write(bytes);
}

QByteArray readFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace velmorix::test
