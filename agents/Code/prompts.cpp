/*
 * Keeps an ordered list of prompt texts in step with a JSON record, and derives from it the one
 * prompt the editor shows. Each edit changes a copy of the list and hands it to assign(), which
 * swaps it in, raises the revision, saves, and then signals. The selection is a separate id that
 * may match no listed prompt. noteCurrent() works out the current id from list and selection, so
 * it has to run after a change to either.
 */
#include "agents/Code/prompts.h"

#include "agents/Agents/copytoast.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {
// Both load() and assign() use this name; under another one, lists already saved would not be
// found.
const QString storeName = u"prompts"_s;

bool isLineBreak(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

/// The longest run of backticks in the text.
qsizetype longestBacktickRun(const QString &text) {
    qsizetype best = 0, run = 0;
    for (QChar c : text) {
        // Any other character sets the run back to 0: "a``b`c" counts 0, 1, 2, 0, 1, 0, so the
        // best is 2.
        run = c == u'`' ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}
} // namespace

QString Prompt::headline() const {
    // For "\n \t\n  Fix it \nmore" the empty line and the blank one are passed over and "Fix it"
    // is returned. A "\r\n" counts as two breaks with an empty line between, which is skipped the
    // same way.
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        while (end < text.size() && !isLineBreak(text[end]))
            ++end;
        qsizetype from = i, to = end;
        while (from < to && (text[from] == u' ' || text[from] == u'\t'))
            ++from;
        while (to > from && (text[to - 1] == u' ' || text[to - 1] == u'\t'))
            --to;
        // A line of blanks only is not empty: it reads as "" after the trim, so go on.
        if (to > from)
            return text.mid(from, to - from);
        i = end + 1;
    }
    return QString();
}

QString errorPrompt(const QString &error) {
    // Trimmed first, so the fences sit directly around the text. A longest run of four gives a
    // fence of five; no backticks at all gives max(3, 0 + 1) = 3.
    const QString body = error.trimmed();
    // One backtick more than any run inside, and never fewer than three: no run in the text can
    // close the block.
    const QString fence(std::max<qsizetype>(3, longestBacktickRun(body) + 1), u'`');
    return QCoreApplication::translate("PromptStore",
                                       "I got this error. Find the cause first, then make the smallest fix and run it to check.") +
           u"\n\n"_s + fence + u'\n' + body + u'\n' + fence;
}

QList<Prompt> PromptStore::defaults() {
    // Only marked for translation here; translate() below looks them up on each call, under the
    // same "PromptStore" context.
    const char *texts[] = {
        QT_TRANSLATE_NOOP("PromptStore", "Find the cause of this bug before changing anything. Then make the smallest fix and run it to check."),
        QT_TRANSLATE_NOOP("PromptStore", "Plan this first. List the files you will touch and wait for my OK."),
        QT_TRANSLATE_NOOP("PromptStore", "Explain what you just did in plain words, as if I don't code."),
        QT_TRANSLATE_NOOP("PromptStore", "Check the last change for security holes, leaked keys and cases that break it."),
        QT_TRANSLATE_NOOP("PromptStore", "Save the current state as a git commit with a clear message."),
    };
    QList<Prompt> out;
    for (const char *t : texts)
        out << Prompt{QUuid::createUuid(), QCoreApplication::translate("PromptStore", t)};
    return out;
}

PromptStore::PromptStore() { load(); }

void PromptStore::load() {
    // No file, or one set aside as broken: the built-ins, written only with the next change. A
    // file holding an empty list stays empty.
    m_items.assign(loadJSON<QList<Prompt>>(storeName).value_or(defaults()));
    noteCurrent();
}

void PromptStore::resetState() {
    // Cleared before load(), because the noteCurrent() in there reads the selection.
    m_selected.reset();
    load();
    ++m_revision;
    Q_EMIT selectedChanged();
    Q_EMIT promptsChanged();
}

void PromptStore::assign(const QList<Prompt> &items) {
    // List and revision are both new before promptsChanged goes out, so a handler reading them
    // back sees the finished change.
    m_items.assign(items);
    ++m_revision;
    saveJSON(this->items(), storeName);
    Q_EMIT promptsChanged();
    noteCurrent();
}

void PromptStore::noteCurrent() {
    QString now;
    for (const Prompt &p : items())
        if (m_selected && p.id == *m_selected)
            now = p.idText();
    // With A and B listed and B selected, B is current; once B is gone, A takes over. An empty
    // list leaves "".
    if (now.isEmpty() && !items().isEmpty())
        now = items().first().idText();
    // Editing a prompt's text keeps its id, so only promptsChanged reports it.
    if (now == m_current)
        return;
    m_current = now;
    Q_EMIT currentChanged();
}

QString PromptStore::current() const { return m_current; }

void PromptStore::setSelected(const std::optional<QUuid> &id) {
    if (m_selected == id)
        return;
    m_selected = id;
    Q_EMIT selectedChanged();
    noteCurrent();
}

QString PromptStore::selectedText() const { return m_selected ? m_selected->toString(QUuid::WithoutBraces) : QString(); }

void PromptStore::setSelectedText(const QString &id) {
    const QUuid u = QUuid::fromString(id);
    // Text that is no valid id, "" included, parses to a null id and clears the selection.
    setSelected(u.isNull() ? std::nullopt : std::optional(u));
}

void PromptStore::add(const QString &text) {
    QList<Prompt> list = items();
    const Prompt p{QUuid::createUuid(), text};
    list.prepend(p);
    // Listed before it is selected: the other way round, noteCurrent() would not find the new id
    // and would fall back to the old first prompt.
    assign(list);
    setSelected(p.id);
}

void PromptStore::update(const QUuid &id, const QString &text) {
    QList<Prompt> list = items();
    for (Prompt &p : list) {
        if (p.id != id)
            continue;
        if (p.text == text)
            return;
        p.text = text;
        assign(list);
        return;
    }
}

void PromptStore::remove(const QUuid &id) {
    QList<Prompt> list = items();
    if (list.removeIf([&](const Prompt &p) { return p.id == id; }) > 0)
        assign(list);
    // Also clears a selection whose prompt was already gone from the list.
    if (m_selected == id)
        setSelected(std::nullopt);
}

QString PromptStore::textOf(const QString &id) const {
    const QUuid u = QUuid::fromString(id);
    for (const Prompt &p : items())
        if (p.id == u)
            return p.text;
    return QString();
}

void PromptStore::copy(const QString &text) const {
    copyWithToast(text, QCoreApplication::translate("PromptStore", "Prompt copied"));
}

} // namespace velmorix
