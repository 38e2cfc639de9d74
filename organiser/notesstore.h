#pragma once
// The notes.
// stand-in: the notes store; an empty list, and a save at quit that writes nothing.

#include "app/core/json.h"
#include "app/core/singleton.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

/// One note. (No fields yet.)
struct Note {
    bool operator==(const Note &) const = default;
};

class NotesStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY notesChanged)
    VELMORIX_SINGLETON(NotesStore)
public:
    [[nodiscard]] const QList<Note> &notes() const { return m_notes; }
    [[nodiscard]] int count() const { return int(m_notes.size()); }
    /// Writes the notes to the store "notes" at once, without waiting for the delayed save. A
    /// store writes only what it loaded: this one loads nothing, so it writes nothing, and the
    /// file (valid or broken) stays as it is.
    void saveNow() const;

Q_SIGNALS:
    void notesChanged();

private:
    NotesStore() = default;
    QList<Note> m_notes;
};

} // namespace velmorix
