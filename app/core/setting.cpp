#include "app/core/setting.h"

#include "app/core/ownfiles.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

/// Makes the settings file 0600 in a 0700 folder before QSettings writes it. QSettings replaces
/// the file through a temporary file that takes the mode of the file it replaces (0600 from its
/// creation when that file exists), so a file that is there and owner-only stays owner-only.
/// A link at the file's name is the user's and is left as it is.
void prepareSettingsFile(const QString &path) {
    if (!makeOwnFolder(QFileInfo(path).absolutePath()))
        return;
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST)
        fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::fchmod(fd, st.st_mode & 0700);
    ::close(fd);
}

} // namespace

std::unique_ptr<QSettings> openSettingsFile() {
    auto settings =
        std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, u"Velmorix"_s, u"Velmorix"_s);
    prepareSettingsFile(settings->fileName());
    return settings;
}

template <>
QString Setting<QString>::read(const QSettings &d) const {
    if (loose)
        return d.value(name(), QVariant::fromValue(fallback)).toString();
    const QVariant v = d.value(name());
    // A value that is not text (a list, say) gives the default.
    if (v.isValid() && v.typeId() == QMetaType::QString)
        return v.toString();
    return fallback;
}

template <>
bool Setting<bool>::read(const QSettings &d) const {
    if (loose)
        return d.value(name(), QVariant::fromValue(fallback)).toBool();
    const QVariant v = d.value(name());
    if (!v.isValid())
        return fallback;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = v.toString().trimmed().toLower();
    if (s == u"true" || s == u"1" || s == u"yes")
        return true;
    if (s == u"false" || s == u"0" || s == u"no" || s.isEmpty())
        return false;
    return fallback;
}

template <>
double Setting<double>::read(const QSettings &d) const {
    if (loose)
        return d.value(name(), QVariant::fromValue(fallback)).toDouble();
    const QVariant v = d.value(name());
    bool ok = false;
    const double n = v.isValid() ? v.toDouble(&ok) : fallback;
    const double read = v.isValid() && !ok ? fallback : n;
    // Written as min(max(…)) so that a stored "nan" reads as the lower bound.
    return ranged ? std::min(max, std::max(min, read)) : read;
}

template <>
QStringList Setting<QStringList>::read(const QSettings &d) const {
    if (loose)
        return d.value(name(), QVariant::fromValue(fallback)).toStringList();
    const QVariant v = d.value(name());
    if (!v.isValid())
        return fallback;
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    if (v.typeId() == QMetaType::QVariantList) {
        QStringList out;
        for (const QVariant &e : v.toList())
            if (e.typeId() == QMetaType::QString)
                out << e.toString();
        return out;
    }
    // QSettings gives a one-element list back as a plain string.
    if (v.typeId() == QMetaType::QString && !v.toString().isEmpty())
        return {v.toString()};
    return {};
}

template <typename T>
void Setting<T>::write(QSettings &d, const T &v) const {
    d.setValue(name(), QVariant::fromValue(v));
}

template struct Setting<QString>;
template struct Setting<bool>;
template struct Setting<double>;
template struct Setting<QStringList>;

} // namespace velmorix
