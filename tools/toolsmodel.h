#pragma once
// The tools tab's file converter.
// stand-in: the file converter; keeps the dropped files, converts nothing.

#include "app/core/singleton.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

class ToolsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QList<QUrl> files READ files NOTIFY changed)
    VELMORIX_SINGLETON(ToolsModel)
public:
    /// The converter is a stand-in: the tools tab takes no dropped files yet.
    static constexpr bool built = false;
    /// Back to the state it had when made.
    void resetState() { load({}); }
    /// Registers with the island what it shows and keeps open for this feature; once, at start-up.
    static void provideToIsland();
    /// The files waiting to be converted.
    [[nodiscard]] const QList<QUrl> &files() const { return m_files; }
    /// Replaces the files to convert. (Clearing the last result and error comes with the converter.)
    Q_INVOKABLE void load(const QList<QUrl> &urls) {
        m_files = urls;
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    ToolsModel() = default;
    QList<QUrl> m_files;
};

} // namespace velmorix
