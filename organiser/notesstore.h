#pragma once
// The notes. (Least shape: an empty list and the save at quit; the notes issue builds the store.)

#include "json.h"
#include "singleton.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

/// One note. (Its fields come with the notes issue.)
struct Note {
    bool operator==(const Note &) const = default;
};
inline void to_json(ordered_json &j, const Note &) { j = ordered_json::object(); }

class NotesStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY notesChanged)
    VELMORIX_SINGLETON(NotesStore)
public:
    [[nodiscard]] const QList<Note> &notes() const { return m_notes; }
    [[nodiscard]] int count() const { return int(m_notes.size()); }
    /// Writes the notes to the store "notes" at once, without waiting for the delayed save.
    void saveNow() const;

Q_SIGNALS:
    void notesChanged();

private:
    NotesStore() = default;
    QList<Note> m_notes;
};

} // namespace velmorix
