#pragma once
// One answer task: the request of a question, its reply read line by line, and the ticket-checked
// hand-over of every piece and of the end to the assistant.

#include "assistant/answerstream.h"
#include "assistant/brain.h"
#include "assistant/localbrain.h"
#include "assistant/webrequest.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace velmorix {

class Assistant;

class AnswerJob : public QObject {
    Q_OBJECT
public:
    AnswerJob(Assistant &assistant, QNetworkAccessManager &network, qint64 ticket, Brain brain, bool speakAlong);
    ~AnswerJob() override;
    /// Sends a web brain's request with its key.
    void startWeb(const WebRequest &request, const QString &key);
    /// Asks the local model server, naming `model` or, when empty, the first one it lists.
    void startLocal(const QString &model, const QString &instructions, const QString &prompt);
    /// Stops reading and lets go of the reply; nothing more reaches the assistant.
    void cancel();

private:
    void send(const QNetworkRequest &request, const QByteArray &body);
    void readSome();
    void replyFinished();
    void line(QByteArrayView line);
    void end();
    void fail(const QString &text);
    void dropReply();
    void askLocal(const QString &model);

    Assistant &m_assistant;
    QNetworkAccessManager &m_network;
    qint64 m_ticket;
    Brain m_brain;
    bool m_speakAlong;
    std::optional<int> m_index;
    QString m_tail;
    QString m_key;
    QPointer<QNetworkReply> m_reply;
    LineSplitter m_lines;
    QTimer m_timeout;
    int m_status = -1;
    QByteArray m_errorBody;
    bool m_over = false;
    // the local brain
    bool m_local = false;
    bool m_listing = false;
    QString m_instructions, m_prompt;
    Snapshots m_snapshots;
};

} // namespace velmorix
