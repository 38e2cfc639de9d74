#include "platform/backendmodule.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QLibrary>
#include <QtCore/QMutex>

namespace velmorix::platform {

QFunctionPointer backendEntry(const char *module, const char *entry) {
    static QMutex lock;
    static QHash<QByteArray, QFunctionPointer> found; // by "module entry", misses included
    const QByteArray key = QByteArray(module) + ' ' + entry;
    QMutexLocker guard(&lock);
    if (const auto it = found.constFind(key); it != found.constEnd())
        return *it;
    QStringList places = {QStringLiteral(VELMORIX_MODULE_DIR)};
    if (QCoreApplication::instance())
        places << QCoreApplication::applicationDirPath() + QStringLiteral("/../lib");
    QFunctionPointer f = nullptr;
    for (const QString &dir : std::as_const(places)) {
        // A QLibrary going out of scope leaves the library loaded: it is only unloaded on unload().
        QLibrary library(QDir(dir).filePath(QLatin1String(module)));
        if ((f = library.resolve(entry)))
            break;
    }
    found.insert(key, f);
    return f;
}

} // namespace velmorix::platform
