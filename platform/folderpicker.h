#pragma once
// Asking the user for a folder: a modal dialog in front of everything, opened on a given folder.

#include "platform/platform.h"

#include <QtCore/QString>
#include <optional>

namespace velmorix::platform {

class FolderPicker {
public:
    /// What the dialog shows.
    struct Request {
        /// The folder the dialog opens on (its parent, or the home folder, when it is missing).
        QString start;
        /// The window's title.
        QString title;
        /// The confirm button's text.
        QString accept;
        /// A line of explanation shown in the dialog.
        QString message;
        /// Hidden folders ("." names) are listed.
        bool showHidden = true;
        bool operator==(const Request &) const = default;
    };

    virtual ~FolderPicker() = default;
    /// Brings the dialog to the front, runs it modally and gives the chosen folder's absolute
    /// path, or none when the user cancels.
    [[nodiscard]] virtual std::optional<QString> pick(const Request &request) = 0;
};

inline FolderPicker &folderPicker() { return current().get<FolderPicker>(); }

} // namespace velmorix::platform
