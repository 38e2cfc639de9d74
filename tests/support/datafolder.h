#pragma once
// The app's data folder made empty for a test; optionally one store file in it with given bytes.

#include "app/core/json.h"
#include "testmain.h"

#include <QtCore/QDir>

namespace velmorix::test {

/// Empties the data folder and makes it again; when `bytes` is not null, `file` holds them.
inline void freshDataFolder(const QString &file = {}, const QByteArray &bytes = {}) {
    QDir(appSupportFolder()).removeRecursively();
    QDir().mkpath(appSupportFolder());
    if (!bytes.isNull())
        writeFile(file, bytes);
}

} // namespace velmorix::test
