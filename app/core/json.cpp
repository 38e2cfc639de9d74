#include "app/core/json.h"
#include "app/core/ownfiles.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimeZone>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {
QSet<QString> &blocked() {
    static QSet<QString> s;
    return s;
}
// Dates the coding accepts: 0001-01-01 (inclusive) to 10000-01-01 (exclusive), UTC, in seconds
// since 1 January 2001.
constexpr double earliestDate = -62135596800.0 - referenceDateOffset;
constexpr double endOfDates = 253402300800.0 - referenceDateOffset;
} // namespace

QString appSupportFolder() {
    static const QString folder = [] {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Velmorix"_s;
        // Failures are the stores' to meet: they read nothing and write nothing.
        if (makeOwnFolder(dir))
            removeOwnLeftovers(dir, Leftovers::oursAndStores);
        return dir;
    }();
    return folder;
}

QString storePath(const QString &name) { return appSupportFolder() + u'/' + name + u".json"_s; }

bool storeBlocked(const QString &name) { return blocked().contains(name); }

double toReferenceSeconds(const QDateTime &when) {
    return double(when.toMSecsSinceEpoch()) / 1000.0 - referenceDateOffset;
}

QDateTime fromReferenceSeconds(double seconds) {
    if (!(seconds >= earliestDate && seconds < endOfDates))
        throw std::invalid_argument("date out of range");
    return QDateTime::fromMSecsSinceEpoch(std::llround((seconds + referenceDateOffset) * 1000.0), Qt::UTC);
}

namespace detail {

Read readStore(const QString &name, QByteArray &bytes) {
    const QByteArray path = QFile::encodeName(storePath(name));
    // Only "no such file" is an empty store; anything else that stops the read is a broken file.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Read::missing : Read::failed;
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Read::failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return Read::failed;
    bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return Read::failed;
    return Read::ok;
}

void setAside(const QString &name) {
    const QString from = storePath(name);
    const QString stamp = QString::number(QDateTime::currentSecsSinceEpoch());
    QString to = appSupportFolder() + u'/' + name + u".bozuk-"_s + stamp + u".json"_s;
    for (int n = 2; QFileInfo::exists(to) || QFileInfo(to).isSymLink(); ++n)
        to = appSupportFolder() + u'/' + name + u".bozuk-"_s + stamp + u'-' + QString::number(n) + u".json"_s;
    // rename(2) keeps the bytes exactly and never copies; a failure keeps the store from saving.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        blocked().insert(name);
}

bool writeStore(const QString &name, const QByteArray &bytes) {
    if (storeBlocked(name))
        return false;
    return writeOwnerOnly(storePath(name), bytes);
}

} // namespace detail
} // namespace velmorix
