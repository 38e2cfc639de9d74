/*
 * Keeps the notes in memory, newest added first, and writes them as JSON after a delay. An edit
 * copies the list, changes the copy and hands it to assign(), which publishes it, raises the
 * revision and arms the save timer. saveNow() writes without waiting. The selection is held apart
 * from the list, is not written to the store and has its own signal.
 */
#include "organiser/notesstore.h"

#include "app/core/language.h"
#include "app/core/searchfold.h"

#include <QtCore/QCoreApplication>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix {

namespace {
const QString storeName = u"notes"_s;

// Covers line feed to carriage return, next line, and the Unicode line and paragraph separators.
bool isLineBreak(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}
bool isBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }
} // namespace

// Leading line breaks are skipped, then the first line is trimmed at both ends: "\n\n  Milk
// \nEggs" gives "Milk". A first line of blanks alone gives "New note", even if text follows below.
QString Note::title() const {
    qsizetype from = 0;
    while (from < text.size() && isLineBreak(text[from]))
        ++from;
    qsizetype to = from;
    while (to < text.size() && !isLineBreak(text[to]))
        ++to;
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    if (from == to)
        return QCoreApplication::translate("NotesStore", "New note");
    return text.mid(from, to - from);
}

NotesStore::NotesStore() {
    m_work.setObjectName(u"notes save"_s);
    connect(&m_work, &platform::Timer::timeout, this, [this] { saveJSON(notes(), storeName); });
    load();
}

void NotesStore::load() { m_notes.assign(loadJSON<QList<Note>>(storeName).value_or(QList<Note>{})); }

void NotesStore::resetState() {
    // Stopped before loading, so a save still pending is dropped and the list is read back as last
    // stored.
    m_work.stop();
    m_selected.reset();
    load();
    ++m_revision;
    Q_EMIT selectedChanged();
    Q_EMIT notesChanged();
}

void NotesStore::assign(const QList<Note> &notes) {
    m_notes.assign(notes);
    ++m_revision;
    Q_EMIT notesChanged();
    scheduleSave();
}

// The timeout writes the whole list as it stands then, not as it was when the edit was made.
void NotesStore::scheduleSave() { m_work.start(500ms); }

void NotesStore::saveNow() {
    m_work.stop();
    saveJSON(notes(), storeName);
}

void NotesStore::setSelected(const std::optional<QUuid> &id) {
    if (m_selected == id)
        return;
    m_selected = id;
    Q_EMIT selectedChanged();
}

QString NotesStore::selectedText() const { return m_selected ? m_selected->toString(QUuid::WithoutBraces) : QString(); }

void NotesStore::setSelectedText(const QString &id) {
    const QUuid u = QUuid::fromString(id);
    // Text that is no UUID parses to the null one, which clears the selection.
    setSelected(u.isNull() ? std::nullopt : std::optional(u));
}

void NotesStore::add(const QString &text) {
    QList<Note> list = notes();
    const Note note{QUuid::createUuid(), text, platform::clock().now(), std::nullopt};
    list.prepend(note);
    // The list is published first, so whoever reacts to the new selection already finds the note
    // in it.
    assign(list);
    setSelected(note.id);
}

void NotesStore::newNote() {
    // Only the first note that isn't archived is looked at: if it is empty it is selected again
    // instead of adding a second empty one. An empty note further down is not reused.
    for (const Note &n : notes()) {
        if (n.isArchived())
            continue;
        if (n.text.isEmpty()) {
            setSelected(n.id);
            return;
        }
        break;
    }
    add(QString());
}

void NotesStore::setText(const QUuid &id, const QString &text) {
    QList<Note> list = notes();
    for (Note &n : list) {
        if (n.id != id)
            continue;
        // Unchanged text keeps the note's date and causes no signal or save.
        if (n.text == text)
            return;
        n.text = text;
        n.changed = platform::clock().now();
        assign(list);
        return;
    }
}

void NotesStore::setArchived(const QUuid &id, bool archived) {
    QList<Note> list = notes();
    for (Note &n : list) {
        if (n.id != id)
            continue;
        // The date of change stays as it was, since the text is the same.
        n.archived = archived;
        assign(list);
        return;
    }
}

void NotesStore::remove(const QUuid &id) {
    QList<Note> list = notes();
    list.removeIf([&](const Note &n) { return n.id == id; });
    assign(list);
}

QList<Note> NotesStore::filtered(const QString &query, bool archived) const {
    // Query and text are folded the same way before comparing; a query that folds to nothing
    // matches every note on the chosen side of the archive.
    const QString q = searchFold(query);
    QList<Note> out;
    for (const Note &n : notes())
        if (n.isArchived() == archived && (q.isEmpty() || searchFold(n.text).contains(q)))
            out << n;
    return out;
}

QVariantList NotesStore::filteredNotes(const QString &query, bool archived) const {
    QVariantList out;
    for (const Note &n : filtered(query, archived))
        out << QVariant::fromValue(n);
    return out;
}

QString NotesStore::changedText(const QDateTime &changed) const {
    const QLocale locale = appLocale();
    // Day before month is fixed; the month's name and the time's form follow the locale, as in "4
    // Mar 14:05".
    return locale.toString(changed.toLocalTime(), u"d MMM "_s + locale.timeFormat(QLocale::ShortFormat));
}

QString NotesStore::textOf(const QString &id) const {
    const QUuid u = QUuid::fromString(id);
    for (const Note &n : notes())
        if (n.id == u)
            return n.text;
    return {};
}

} // namespace velmorix
