#include "settings/Settings/loginitem.h"

#include "app/core/ownfiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmorix::loginitem {

namespace {

const QString kName = u"org.velmorix.Velmorix.desktop"_s;
// An entry is a few lines; a larger file is not read further.
constexpr qint64 kReadLimit = 64 * 1024;

/// The text of a regular file (followed through links), none for anything else. Opened without
/// blocking, so that a pipe at the name cannot hold the settings window.
std::optional<QByteArray> readRegular(const QString &file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<QByteArray> out;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        QByteArray bytes(int(std::min<qint64>(st.st_size, kReadLimit)), '\0');
        const ssize_t n = ::read(fd, bytes.data(), size_t(bytes.size()));
        if (n >= 0) {
            bytes.truncate(int(n));
            out = bytes;
        }
    }
    ::close(fd);
    return out;
}

/// Whether the "Desktop Entry" group says "Hidden=true".
bool saysHidden(const QByteArray &text) {
    bool inGroup = false;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('['))
            inGroup = line == "[Desktop Entry]";
        else if (inGroup && line.startsWith("Hidden")) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0 && line.left(eq).trimmed() == "Hidden")
                return line.mid(eq + 1).trimmed() == "true";
        }
    }
    return false;
}

/// The same entry in one of the system's autostart folders ($XDG_CONFIG_DIRS), which a missing
/// entry of the user's would let through.
bool systemEntryExists() {
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        dirs = u"/etc/xdg"_s;
    for (const QString &dir : dirs.split(u':', Qt::SkipEmptyParts))
        if (const auto text = readRegular(dir + u"/autostart/"_s + kName); text && !saysHidden(*text))
            return true;
    return false;
}

/// One argument of the Exec key: quoted, with the characters the quoting reserves escaped, then
/// as a string value of the file (backslashes doubled) with "%" doubled for the field codes.
QByteArray execArgument(const QString &program) {
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted.replace(u"\\"_s, u"\\\\"_s);
    quoted.replace(u"%"_s, u"%%"_s);
    return '"' + quoted.toUtf8() + '"';
}

} // namespace

QString path() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/autostart/"_s + kName;
}

bool enabled() {
    const auto text = readRegular(path());
    return text && !saysHidden(*text);
}

std::optional<QByteArray> entry(const QString &program) {
    for (const QChar c : program)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
    if (program.isEmpty())
        return std::nullopt;
    return QByteArray("[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=Velmorix\n"
                      "Comment=The island at the top of the screen\n"
                      "Exec=") +
           execArgument(program) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool setEnabled(bool on) {
    const QString file = path();
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    if (on) {
        const auto text = entry(QCoreApplication::applicationFilePath());
        return text && writeOwnerOnly(file, *text);
    }
    if (systemEntryExists())
        return writeOwnerOnly(file, "[Desktop Entry]\nType=Application\nName=Velmorix\nHidden=true\n");
    // A link at the name is taken away, not what it leads to.
    return ::unlink(QFile::encodeName(file).constData()) == 0 || errno == ENOENT;
}

} // namespace velmorix::loginitem
