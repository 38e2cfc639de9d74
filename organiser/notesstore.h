#pragma once
// The user's plain-text notes: the list, the note being worked on, an archive flag per note, a
// search that ignores case and accents, and a write of the whole list half a second after the
// last change.

#include "app/core/json.h"
#include "app/core/recordlist.h"
#include "app/core/singleton.h"
#include "platform/clock.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velmorix {

/// One note.
struct Note {
    Q_GADGET
    QML_VALUE_TYPE(note)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QDateTime changed MEMBER changed)
    Q_PROPERTY(bool archived READ isArchived)
    Q_PROPERTY(QString title READ title)
public:
    QUuid id;
    QString text;
    /// The last change of the text; the creation for a new note.
    QDateTime changed;
    /// Absent for a note never archived; false once taken out of the archive.
    std::optional<bool> archived;

    [[nodiscard]] QString idText() const { return id.toString(QUuid::WithoutBraces); }
    [[nodiscard]] bool isArchived() const { return archived.value_or(false); }
    /// The first line with text, trimmed of blanks; "New note" when there is none.
    [[nodiscard]] QString title() const;
    bool operator==(const Note &) const = default;
};
VELMORIX_JSON(Note, id, text, changed, archived)

class NotesStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Rows of `note`, every note, in list order (new ones first).
    Q_PROPERTY(velmorix::RecordListBase *notes READ noteRows CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY notesChanged)
    /// Counts the changes of the list, so that views read it again.
    Q_PROPERTY(int revision READ revision NOTIFY notesChanged)
    /// The note worked on; may name one that is gone or not shown.
    Q_PROPERTY(QString selected READ selectedText WRITE setSelectedText NOTIFY selectedChanged)
    VELMORIX_SINGLETON(NotesStore)
public:
    /// Back to the state it has when made: the list read from "notes.json" again.
    void resetState();

    [[nodiscard]] const QList<Note> &notes() const { return m_notes.items(); }
    [[nodiscard]] RecordList<Note> *noteRows() { return &m_notes; }
    [[nodiscard]] int count() const { return m_notes.count(); }
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] std::optional<QUuid> selected() const { return m_selected; }
    void setSelected(const std::optional<QUuid> &id);
    [[nodiscard]] QString selectedText() const;
    void setSelectedText(const QString &id);

    /// A new note at the top, selected.
    Q_INVOKABLE void add(const QString &text);
    /// Selects the first note of the list when it is empty; makes one otherwise.
    Q_INVOKABLE void newNote();
    /// Changes the text (and the date of change) of a note; nothing when it is the same.
    void setText(const QUuid &id, const QString &text);
    Q_INVOKABLE void setText(const QString &id, const QString &text) { setText(QUuid::fromString(id), text); }
    void setArchived(const QUuid &id, bool archived);
    Q_INVOKABLE void setArchived(const QString &id, bool archived) { setArchived(QUuid::fromString(id), archived); }
    /// Removes the note for good; the selection stays as it was.
    void remove(const QUuid &id);
    Q_INVOKABLE void remove(const QString &id) { remove(QUuid::fromString(id)); }
    /// The notes of that archive state whose text holds the query (case and accents ignored).
    [[nodiscard]] QList<Note> filtered(const QString &query, bool archived) const;
    /// The same, as `note` values for a view.
    Q_INVOKABLE QVariantList filteredNotes(const QString &query, bool archived) const;
    /// The text of a note, empty when it is gone.
    Q_INVOKABLE QString textOf(const QString &id) const;

    /// The date of a change as the editor shows it: day, month, hour and minute, in the island's locale.
    Q_INVOKABLE QString changedText(const QDateTime &changed) const;

    /// Writes the notes at once (at quit), without waiting for the pending save.
    void saveNow();
    /// Whether a save is waiting.
    [[nodiscard]] bool savePending() const { return m_work.isActive(); }

Q_SIGNALS:
    void notesChanged();
    void selectedChanged();

private:
    NotesStore();
    void load();
    void assign(const QList<Note> &notes);
    void scheduleSave();

    RecordList<Note> m_notes;
    std::optional<QUuid> m_selected;
    platform::Timer m_work;
    int m_revision = 0;
};

} // namespace velmorix
