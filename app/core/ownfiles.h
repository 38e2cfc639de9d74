#pragma once
// The files and folders Velmorix owns: the stores, the hook key, the backups of the agents'
// settings files, the runtime folders. One writer for all of them: files are 0600 and folders
// 0700 from the moment they exist, and nothing of ours is written through a link planted at
// its name.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace velmorix {

/// How `makeOwnFolder` takes a symbolic link at the folder's name.
enum class FolderLink {
    follow, ///< the folder it leads to is used (a data folder the user moved elsewhere)
    refuse, ///< a link fails (a folder in a place others can write to)
};

/// Makes `path` a folder of ours. Missing folders on the way are created 0700, never wider,
/// whatever the umask. A folder already there that belongs to us loses its group and other
/// bits. Fails, with the reason in `failure`, when the path is not a folder, belongs to someone
/// else or, with FolderLink::refuse, is a link.
bool makeOwnFolder(const QString &path, FolderLink links = FolderLink::follow, QString *failure = nullptr);

/// Writes `bytes` to `path` atomically. A temporary file beside it (see isOwnTemporaryName) is
/// created 0600 and never through a link, written, synced and renamed over the name: a link at
/// the name is replaced, never followed, and a reader never sees half a file. On failure the old
/// file stays as it was, the temporary file is removed, and the reason goes to `failure`.
bool writeOwnerOnly(const QString &path, const QByteArray &bytes, QString *failure = nullptr);

/// Writes every byte to `fd`, going on after interrupted writes; false with errno set on failure.
bool writeAll(int fd, const QByteArray &bytes);

/// Creates one of our temporary files for `name` in the open folder `dir`, as `writeOwnerOnly`
/// does: named as isOwnTemporaryName says, 0600 and never through a link. Returns its
/// descriptor and puts its name in `temporary`, or returns -1 with errno set.
int createOwnTemporary(int dir, const QByteArray &name, QByteArray &temporary);

/// Whether a file name is that of one of our temporary files: "." + the name it replaces +
/// ".velmorix-" + six letters or digits.
[[nodiscard]] bool isOwnTemporaryName(const QString &fileName);

/// Which temporary files `removeOwnLeftovers` takes for ours.
enum class Leftovers {
    ours,         ///< named like our temporary files (see isOwnTemporaryName)
    oursAndStores ///< also "NAME.json." + six letters or digits, left by earlier versions' store writes
};

/// Removes from `folder` the temporary files a killed write left behind: regular files of ours
/// named like our temporary files and older than a minute (a younger one may belong to a write
/// still running in another process). Only the data folder, which holds nothing but ours, may
/// take the earlier versions' names too.
void removeOwnLeftovers(const QString &folder, Leftovers which = Leftovers::ours);

} // namespace velmorix
