/*
 * Fills the clipboard first, so the text is copied with or without a title; the title decides only
 * whether the island reacts.
 */
#include "agents/Agents/copytoast.h"

#include "island/Requests/islandrequests.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

using namespace Qt::StringLiterals;

namespace velmorix {

void copyWithToast(const QString &text, const std::optional<QString> &title) {
    auto *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    // Tests presence, not content: an empty title still closes the island and shows the popup.
    if (!title)
        return;
    islandRequests().close();
    Popup popup;
    popup.icon = u"checkmark.circle.fill"_s;
    popup.title = *title;
    popup.text = QCoreApplication::translate("HookTexts", "Paste it with Ctrl+V");
    islandRequests().showPopup(popup, nullptr, 2);
}

} // namespace velmorix
