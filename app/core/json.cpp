#include "json.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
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
constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
} // namespace

QString appSupportFolder() {
    static const QString folder = [] {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        const QString dir = base + u"/Velmorix"_s;
        if (!QFileInfo(dir).isDir() && QDir().mkpath(dir))
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
    if (!std::isfinite(seconds))
        throw std::invalid_argument("date is not finite");
    return QDateTime::fromMSecsSinceEpoch(std::llround((seconds + referenceDateOffset) * 1000.0), Qt::UTC);
}

bool writeOwnerOnly(const QString &path, const QByteArray &bytes, QString *failure) {
    QSaveFile f(path);
    const auto fail = [&](bool cancel) {
        if (failure)
            *failure = f.errorString();
        if (cancel)
            f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly))
        return fail(false);
    // The temporary file must be owner-only before any byte reaches it.
    if (!f.setPermissions(ownerOnly))
        return fail(true);
    if (f.write(bytes) != bytes.size())
        return fail(true);
    if (!f.commit())
        return fail(false);
    QFile::setPermissions(path, ownerOnly);
    return true;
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
