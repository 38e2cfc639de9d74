#pragma once
// The saved prompts of the code tab: texts the user sends to a coding agent again and again,
// kept in "prompts.json" and written whole after every change; and the fixed texts for agents
// (the built-in prompts, the request to fix an error read from the screen).

#include "app/core/json.h"
#include "app/core/recordlist.h"
#include "app/core/singleton.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velmorix {

/// One saved prompt.
struct Prompt {
    Q_GADGET
    QML_VALUE_TYPE(prompt)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString headline READ headline)
public:
    QUuid id;
    QString text;

    [[nodiscard]] QString idText() const { return id.toString(QUuid::WithoutBraces); }
    /// The first line that is not empty, without spaces and tabs at its ends; "" when none.
    [[nodiscard]] QString headline() const;
    bool operator==(const Prompt &) const = default;
};
VELMORIX_JSON(Prompt, id, text)

/// The request to find and fix an error, with the error's text fenced so that no fence inside
/// it closes the block early; in the language of the moment.
[[nodiscard]] QString errorPrompt(const QString &error);

class PromptStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Rows of `prompt`, in the order shown (new ones first).
    Q_PROPERTY(velmorix::RecordListBase *prompts READ promptRows CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY promptsChanged)
    /// Counts the changes of the list, so that views read it again.
    Q_PROPERTY(int revision READ revision NOTIFY promptsChanged)
    /// The prompt in the editor; may name one that is gone.
    Q_PROPERTY(QString selected READ selectedText WRITE setSelectedText NOTIFY selectedChanged)
    /// The prompt the editor shows: the selected one, else the first; "" when there is none.
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)
    VELMORIX_SINGLETON(PromptStore)
public:
    /// Back to the state it has when made: the list read from "prompts.json" again.
    void resetState();

    /// The five built-in prompts, each with a new id, in the language of the moment.
    [[nodiscard]] static QList<Prompt> defaults();

    [[nodiscard]] const QList<Prompt> &items() const { return m_items.items(); }
    [[nodiscard]] RecordList<Prompt> *promptRows() { return &m_items; }
    [[nodiscard]] int count() const { return m_items.count(); }
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] std::optional<QUuid> selected() const { return m_selected; }
    void setSelected(const std::optional<QUuid> &id);
    [[nodiscard]] QString selectedText() const;
    void setSelectedText(const QString &id);
    [[nodiscard]] QString current() const;

    /// A new prompt at the top, selected.
    Q_INVOKABLE void add(const QString &text);
    /// Changes a prompt's text; nothing (and no write) when it is the same or the prompt is gone.
    void update(const QUuid &id, const QString &text);
    Q_INVOKABLE void update(const QString &id, const QString &text) { update(QUuid::fromString(id), text); }
    /// Removes the prompt; the selection goes with it.
    void remove(const QUuid &id);
    Q_INVOKABLE void remove(const QString &id) { remove(QUuid::fromString(id)); }
    /// A prompt's text, "" when it is gone.
    Q_INVOKABLE QString textOf(const QString &id) const;
    /// Puts the text on the clipboard and confirms it with "Prompt copied".
    Q_INVOKABLE void copy(const QString &text) const;
    /// Replaces the whole list, as a view writing it at once does.
    void assign(const QList<Prompt> &items);

Q_SIGNALS:
    void promptsChanged();
    void selectedChanged();
    void currentChanged();

private:
    PromptStore();
    void load();

    RecordList<Prompt> m_items;
    std::optional<QUuid> m_selected;
    QString m_current;
    int m_revision = 0;
    void noteCurrent();
};

} // namespace velmorix
