/*
 * Holds the conversation: it listens, sends a question to the chosen brain, collects the answer
 * and reads it aloud, with m_state showing the stage. Both a spoken question (startListening(),
 * recognized(), askHeard()) and a typed one end in ask(), which starts an AnswerJob; that calls
 * back addTurn() and then finishAnswer() or failAnswer(). reset() raises m_ticket, and callbacks
 * carrying an older ticket are ignored. After a spoken answer, continueConversation() can open the
 * microphone again. API keys are cached in m_keys from the keyring, and updateReady() decides from
 * key and consent whether questions are accepted.
 */
#include "assistant/assistant.h"

#include "app/core/language.h"
#include "assistant/answerjob.h"
#include "assistant/answerstream.h"
#include "assistant/localbrain.h"
#include "assistant/speechtext.h"
#include "assistant/webrequest.h"
#include "island/Requests/islandrequests.h"
#include "platform/keyring.h"
#include "platform/voices.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtGui/QDesktopServices>
#include <QtNetwork/QNetworkAccessManager>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

// A missing or unknown stored name falls back to Brain::apple.
Brain storedBrain() { return brainCase(assistantSettings::brain.read()).value_or(Brain::apple); }

QString trimmedText(const QString &text) {
    // With Unicode properties \s also matches spaces outside ASCII, such as the no-break space.
    static const QRegularExpression ends(u"^\\s+|\\s+$"_s, QRegularExpression::UseUnicodePropertiesOption);
    QString out = text;
    return out.remove(ends);
}

} // namespace

Assistant::Assistant() : m_mouth(std::make_unique<Mouth>([this](const QString &text) { return voiceFor(text); })) {
    connect(&m_quiet, &platform::Timer::timeout, this, [this] {
        // Only the turn that set the timer may be closed by it; a later ticket makes the timeout
        // void.
        if (m_quietTicket == m_ticket && m_state == State::listening)
            askHeard();
    });
    m_brain = storedBrain();
    m_spoken = !assistantSettings::silent.read();
    connect(m_mouth.get(), &Mouth::quiet, this, &Assistant::continueConversation);
    connect(&platform::keyring(), &platform::Keyring::unlocked, this, &Assistant::loadKeys);
    loadKeys();
    updateReady();
}

void Assistant::loadVoices() {
    // Read when the first conversation starts, not with the app: asking speech-dispatcher
    // starts its daemon, which a user who never talks to the assistant does not need.
    if (m_voicesAsked || !platform::current().has<platform::Voices>())
        return;
    m_voicesAsked = true;
    platform::voices().list([this](const QList<platform::Voices::Voice> &installed) {
        m_voices.clear();
        for (const auto &v : installed)
            m_voices.append(Voice{v.name, v.language});
    });
}

QString Assistant::voiceFor(const QString &text) const {
    const QString region = QLocale::territoryToCode(QLocale::system().territory());
    // Up to 12 units are too little to guess a language from, so for such a text the other inputs
    // decide alone. Without a fitting voice the name is empty.
    const auto voice = chooseVoice(text, m_voices, prefersTurkish(), region,
                                   text.size() > 12 ? detectLanguages(text) : LanguageGuess());
    return voice ? voice->name : QString();
}

QNetworkAccessManager &Assistant::network() {
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return *m_network;
}

void Assistant::setMouth(Mouth *mouth) {
    if (m_mouth)
        m_mouth->stop();
    // Takes ownership. Deleting the old mouth also drops its connection, so the new one must be
    // connected here.
    m_mouth.reset(mouth);
    connect(m_mouth.get(), &Mouth::quiet, this, &Assistant::continueConversation);
}

void Assistant::setState(State state) {
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT changed();
}

void Assistant::setLevel(double level) {
    if (level == m_level)
        return;
    m_level = level;
    Q_EMIT changed();
}

void Assistant::setError(const QString &error) {
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT changed();
}

void Assistant::setBrain(Brain brain) {
    if (brain == m_brain)
        return;
    m_brain = brain;
    // An answer under way belongs to the previous brain, so it is dropped; the turns stay.
    reset();
    m_error.clear();
    assistantSettings::brain.write(rawValue(brain));
    updateReady();
    Q_EMIT changed();
}

void Assistant::setBrainName(const QString &raw) {
    if (const auto b = brainCase(raw))
        setBrain(*b);
}

void Assistant::setSpoken(bool spoken) {
    if (spoken == m_spoken)
        return;
    m_spoken = spoken;
    assistantSettings::silent.write(!spoken);
    Q_EMIT changed();
    // With speech stopped the state must leave speaking. As m_spoken is already false, this does
    // not reopen the microphone; during a streaming answer it returns at once.
    if (!spoken) {
        m_mouth->stop();
        continueConversation();
    }
}

void Assistant::setModel(const QString &id) { setModelFor(rawValue(m_brain), id); }

void Assistant::setModelFor(const QString &brainRaw, const QString &id) {
    const auto brain = brainCase(brainRaw);
    if (!brain)
        return;
    const auto &models = brainModels(*brain);
    // Ids outside the brain's own list are ignored; the choice is stored per brain, so switching
    // brains keeps each one's model.
    if (std::none_of(models.begin(), models.end(), [&](const BrainModel &m) { return m.id == id; }))
        return;
    assistantSettings::model.member(rawValue(*brain)).write(id);
    Q_EMIT changed();
}

QVariantList Assistant::models() const { return modelsOf(rawValue(m_brain)); }

QVariantList Assistant::modelsOf(const QString &brainRaw) const {
    QVariantList out;
    const auto brain = brainCase(brainRaw);
    if (!brain)
        return out;
    const QString chosen = chosenModel(*brain);
    for (const auto &m : brainModels(*brain))
        out << QVariantMap{{u"id"_s, m.id}, {u"name"_s, m.name}, {u"chosen"_s, m.id == chosen}};
    return out;
}

void Assistant::setLocalModel(const QString &model) {
    const QString trimmed = model.trimmed();
    if (trimmed == localModel())
        return;
    if (trimmed.isEmpty())
        assistantSettings::localModel.remove();
    else
        assistantSettings::localModel.write(trimmed);
    Q_EMIT changed();
}

void Assistant::setLocalModelPort(int port) {
    if (port < 1 || port > 65535 || port == localModelPort())
        return;
    assistantSettings::localModelPort.write(port);
    Q_EMIT changed();
}

QVariantList Assistant::brains() const {
    QVariantList out;
    for (Brain b : allBrains) {
        const auto [light, dark] = brainTints(b);
        const QString raw = rawValue(b);
        out << QVariantMap{{u"brain"_s, raw},
                           {u"title"_s, brainTitle(b)},
                           {u"vendor"_s, brainVendor(b)},
                           {u"symbol"_s, brainSymbol(b)},
                           {u"light"_s, light},
                           {u"dark"_s, dark},
                           {u"web"_s, isWeb(b)},
                           {u"host"_s, isWeb(b) ? serviceBase(b).host() : QString()},
                           {u"connected"_s, hasKey(raw)},
                           {u"consent"_s, hasConsentFor(raw)}};
    }
    return out;
}

void Assistant::toggle() {
    switch (m_state) {
    case State::idle:
        return startListening();
    case State::listening:
        return askHeard();
    case State::thinking:
    case State::speaking:
        return reset();
    }
}

void Assistant::askHeard() {
    if (m_heard.isEmpty())
        return reset();
    const QString heard = m_heard;
    ask(heard, true);
}

void Assistant::startListening() {
    if (!m_ready)
        return;
    loadVoices();
    reset();
    m_error.clear();
    // Read after reset(), which has raised the ticket; an earlier value would make both callbacks
    // below void.
    const qint64 t = m_ticket;
    // Linux desktops ask no permission for the microphone or for recognition: what is missing
    // shows as the ear's own failure.
    const QString failure = m_ear.start([this, t](const QString &text, bool final) { recognized(text, final, t); },
                                        [this, t](double value) { levelChanged(value, t); });
    if (!failure.isEmpty()) {
        m_error = failure;
        Q_EMIT changed();
        return;
    }
    m_state = State::listening;
    Q_EMIT changed();
    // The first limit is for someone who says nothing; recognized() replaces it with the pause
    // limit once words arrive.
    quietAfter(t, silenceLimit);
}

void Assistant::recognized(const QString &text, bool final, qint64 t) {
    if (t != m_ticket || m_state != State::listening)
        return;
    if (!text.isEmpty() && text != m_heard) {
        // A result replaces the one before rather than adding to it. Only changed text restarts
        // the pause timer, so repeats of the same text cannot keep the microphone open.
        m_heard = text;
        Q_EMIT changed();
        quietAfter(t, pauseLimit);
    }
    if (final)
        askHeard();
}

void Assistant::levelChanged(double value, qint64 t) {
    if (t != m_ticket || m_state != State::listening)
        return;
    // Smooths the meter: with a steady input of 1 the level goes 0, 0.4, 0.64, 0.784.
    setLevel(0.6 * m_level + 0.4 * value);
}

void Assistant::quietAfter(qint64 t, std::chrono::milliseconds after) {
    m_quietTicket = t;
    m_quiet.start(after);
}

void Assistant::reset() {
    // Raised before anything is stopped, so that a ticketed callback fired by the stopping is
    // already stale.
    ++m_ticket;
    if (m_job) {
        m_job->cancel();
        // The job may be on the call stack, since its end can lead to startListening() and so
        // here; deleting it directly would pull it away under its own method.
        m_job->deleteLater();
        m_job = nullptr;
    }
    m_quiet.stop();
    m_ear.stop();
    m_mouth->stop();
    // Taken before the fields are cleared, so views are told just when something changed. The
    // error and the turns are left alone; clear() drops those.
    const bool was = m_streaming || !m_heard.isEmpty() || m_level != 0 || m_state != State::idle;
    m_streaming = false;
    m_heard.clear();
    m_level = 0;
    m_state = State::idle;
    publishTurns();
    if (was)
        Q_EMIT changed();
}

void Assistant::clear() {
    reset();
    m_turns.clear();
    m_error.clear();
    publishTurns();
    Q_EMIT changed();
}

void Assistant::publishTurns() {
    m_turnList.assign(m_turns);
    m_turnsDirty = false;
}

void Assistant::ask(const QString &text, bool byVoice) {
    const QString question = trimmedText(text);
    if (question.isEmpty() || !m_ready)
        return;
    loadVoices();
    // Ends any earlier answer, so at most one job is running.
    reset();
    m_error.clear();
    m_byVoice = byVoice;
    m_spokeThisAnswer = false;
    const qint64 t = m_ticket;
    m_turns.append(Turn{QUuid::createUuid(), true, question});
    // Trimmed here and not during an answer: addTurn() keeps an index into m_turns, which a
    // removal at the front would shift.
    if (m_turns.size() > maxTurns)
        m_turns.remove(0, m_turns.size() - maxTurns);
    m_state = State::thinking;
    m_streaming = true;
    // The history: the last turns, from the first question among them.
    QList<Turn> history = m_turns.mid(std::max<qsizetype>(0, m_turns.size() - historyTurns));
    // Example: the last turns are answer, question, answer, question. The leading answer is
    // dropped and three are sent. The newest turn is a question, so the loop stops there at the
    // latest.
    while (!history.isEmpty() && !history.first().mine)
        history.removeFirst();
    publishTurns();
    Q_EMIT changed();
    runAnswer(t, m_spoken, history, chosenModel(m_brain));
}

void Assistant::runAnswer(qint64 t, bool speakAlong, const QList<Turn> &history, const QString &model) {
    auto *job = new AnswerJob(*this, network(), t, m_brain, speakAlong);
    m_job = job;
    if (!isWeb(m_brain)) {
        job->startLocal(assistantSettings::localModel.read(), localInstructions(history, prefersTurkish()),
                        localPrompt(history));
        return;
    }
    const auto key = storedKey(m_brain);
    const auto request =
        key ? buildRequest(m_brain, model, *key, assistantInstructions(), history) : std::optional<WebRequest>();
    if (!request) {
        // The unused job is silenced, and failAnswer() without an index takes the question back
        // out of the list.
        job->cancel();
        failAnswer(t, std::nullopt, QCoreApplication::translate("Assistant", "Add your API key first."));
        return;
    }
    job->startWeb(*request, *key);
}

void Assistant::addTurn(const QString &piece, qint64 t, std::optional<int> &index, bool speakAlong, QString &tail) {
    if (t != m_ticket || piece.isEmpty())
        return;
    // The turn is made with the first piece, so an empty answer leaves no empty turn. The index
    // lives in the job and comes back with later pieces.
    if (!index) {
        m_turns.append(Turn{QUuid::createUuid(), false, {}});
        index = int(m_turns.size() - 1);
    }
    m_turns[*index].text += piece;
    // The views follow once per turn of the event loop, not once per piece.
    if (!m_turnsDirty) {
        m_turnsDirty = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // reset() or commonEnd() may have published meanwhile; then there is nothing left
                // to do.
                if (m_turnsDirty)
                    publishTurns();
            },
            Qt::QueuedConnection);
    }
    // Both must hold: speech switched on in mid-answer does not start from the middle, and speech
    // switched off stops.
    if (speakAlong && m_spoken) {
        tail += piece;
        // A sentence ends at white space: a piece without any cannot finish one, and the tail
        // need not be searched again (a long answer would be searched once per piece).
        const bool mayEnd = std::any_of(piece.begin(), piece.end(), [](QChar c) { return c.isSpace(); });
        const QStringList sentences = mayEnd ? takeSentences(tail) : QStringList();
        for (const QString &s : sentences)
            m_mouth->speak(s);
        // The state becomes speaking while pieces still arrive; m_streaming keeps the conversation
        // from going on too early.
        if (m_mouth->waiting() >= 1) {
            m_spokeThisAnswer = true;
            setState(State::speaking);
        }
    }
}

void Assistant::finishAnswer(qint64 t, const std::optional<int> &index, bool speakAlong, QString &tail) {
    if (t != m_ticket)
        return;
    if (!index)
        return failAnswer(t, index, QCoreApplication::translate("Assistant", "No answer came back."));
    if (speakAlong && m_spoken) {
        // The last sentence may have no white space after it, so it can still be in the tail.
        m_mouth->speak(tail);
        tail.clear();
        if (m_mouth->waiting() > 0)
            m_spokeThisAnswer = true;
    }
    commonEnd();
}

void Assistant::failAnswer(qint64 t, const std::optional<int> &index, const QString &failure) {
    if (t != m_ticket)
        return;
    m_error = failure;
    // A question without any answer is taken back, so it does not enter later histories. With a
    // partial answer both turns stay.
    if (!index && !m_turns.isEmpty() && m_turns.last().mine)
        m_turns.removeLast();
    // A failure must not open the microphone again.
    m_byVoice = false;
    commonEnd();
}

void Assistant::commonEnd() {
    // Cleared first, as continueConversation() returns while an answer streams. If speech is still
    // queued, Mouth::quiet makes that call later.
    m_streaming = false;
    m_state = m_mouth->waiting() > 0 ? State::speaking : State::idle;
    publishTurns();
    Q_EMIT changed();
    if (m_state == State::idle)
        continueConversation();
}

void Assistant::continueConversation() {
    if (m_streaming || m_mouth->waiting() > 0 || m_state == State::listening || m_state == State::thinking)
        return;
    // Listening goes on only when the question was spoken, speech is on and something was read
    // aloud. m_byVoice is then cleared; the next heard question sets it again through askHeard().
    const bool goOn = m_byVoice && m_spoken && m_spokeThisAnswer;
    m_byVoice = false;
    setState(State::idle);
    if (goOn)
        startListening();
}

void Assistant::updateReady() {
    const bool ready = !isWeb(m_brain) || (velmorix::hasConsent(m_brain) && storedKey(m_brain).has_value());
    if (ready == m_ready)
        return;
    m_ready = ready;
    Q_EMIT changed();
}

// Keys ------------------------------------------------------------------------------------------

std::optional<QString> Assistant::storedKey(Brain brain) const {
    const auto it = m_keys.find(brain);
    if (it == m_keys.end() || it->second.state != KeyState::found)
        return std::nullopt;
    return it->second.key;
}

bool Assistant::hasKey(const QString &brain) const {
    const auto b = brainCase(brain);
    return b && storedKey(*b).has_value();
}

bool Assistant::hasConsentFor(const QString &brain) const {
    const auto b = brainCase(brain);
    return b && velmorix::hasConsent(*b);
}

void Assistant::loadKeys() {
    for (Brain b : webBrains) {
        auto &entry = m_keys[b];
        // What the keyring answered clearly stays; the rest is asked again.
        if (entry.state == KeyState::reading || entry.state == KeyState::found || entry.state == KeyState::missing)
            continue;
        // Set before the call, because the answer is accepted only while the entry is still
        // reading.
        entry.state = KeyState::reading;
        platform::keyring().lookup(keyService, rawValue(b), [this, b](platform::Keyring::Lookup found) {
            auto &e = m_keys[b];
            if (e.state != KeyState::reading)
                return; // saved or removed meanwhile
            using O = platform::Keyring::Outcome;
            // A secret that keyRefusal() turns down counts as failed, not missing, so the next
            // unlock asks for it again.
            const bool usable = found.outcome == O::found && keyRefusal(found.secret).isEmpty();
            e.state = usable ? KeyState::found : found.outcome == O::missing ? KeyState::missing : KeyState::failed;
            e.key = usable ? found.secret : QString();
            updateReady();
            Q_EMIT keysChanged();
            Q_EMIT changed();
        });
    }
}

void Assistant::saveKey(const QString &key) { saveKeyFor(rawValue(m_brain), key); }

void Assistant::saveKeyFor(const QString &brainRaw, const QString &key) {
    const auto brain = brainCase(brainRaw);
    const QString trimmed = trimmedText(key);
    if (!brain || !isWeb(*brain) || trimmed.isEmpty())
        return;
    if (const QString refusal = keyRefusal(trimmed); !refusal.isEmpty())
        return setError(refusal);
    const QString label = QCoreApplication::translate("Assistant", "Velmorix API key for %1").arg(brainVendor(*brain));
    platform::keyring().store(keyService, rawValue(*brain), label, trimmed, [this, b = *brain, trimmed](bool stored) {
        if (!stored)
            return setError(QCoreApplication::translate("Assistant", "The key couldn't be saved to the keyring."));
        // Memory follows the keyring, so a key that was not stored is not used. The new state also
        // makes a lookup still under way ignore its answer. Saving a key counts as consent.
        m_keys[b] = {KeyState::found, trimmed};
        assistantSettings::consent.member(rawValue(b)).write(true);
        m_error.clear();
        updateReady();
        Q_EMIT keysChanged();
        Q_EMIT changed();
    });
}

void Assistant::forgetBrain(const QString &brainRaw) {
    const auto brain = brainCase(brainRaw);
    if (!brain || !isWeb(*brain))
        return;
    if (*brain == m_brain)
        reset();
    // Consent goes at once, before the keyring answers, so that brain is not ready even if the
    // removal fails.
    assistantSettings::consent.member(rawValue(*brain)).remove();
    platform::keyring().remove(keyService, rawValue(*brain), [this, b = *brain](bool removed) {
        if (removed)
            m_keys[b] = {KeyState::missing, {}};
        else
            setError(QCoreApplication::translate("Assistant", "The key couldn't be removed from the keyring."));
        updateReady();
        Q_EMIT keysChanged();
        Q_EMIT changed();
    });
    updateReady();
    Q_EMIT changed();
}

void Assistant::openKeyPage(const QString &brainRaw) {
    const auto brain = brainCase(brainRaw);
    if (!brain || !isWeb(*brain))
        return;
    static const std::map<Brain, QString> pages{
        {Brain::claude, u"https://console.anthropic.com/settings/keys"_s},
        {Brain::gpt, u"https://platform.openai.com/api-keys"_s},
        {Brain::gemini, u"https://aistudio.google.com/apikey"_s},
    };
    // at() throws for a brain without a page, so a new web brain needs an entry above.
    QDesktopServices::openUrl(QUrl(pages.at(*brain)));
    islandRequests().close();
}

// The island ------------------------------------------------------------------------------------

void Assistant::provideToIsland() {
    auto &requests = islandRequests();
    // Asks instance() at each call, so the sign and the tab go by the current state, not by the
    // one at registration.
    const auto busy = [] { return instance().state() != State::idle; };
    requests.provideSign(SignRule::assistant, [busy](const QDateTime &) { return busy(); });
    requests.keepOpenOn(Tab::assistant, busy);
    requests.follow(&instance(), &Assistant::changed);
}

// Brings the object back to what the constructor makes from the stored settings. reset() runs
// first, to end the job and the speech before the mouth and the keys are replaced.
void Assistant::resetState() {
    reset();
    m_turns.clear();
    publishTurns();
    m_error.clear();
    m_level = 0;
    m_state = State::idle;
    m_brain = storedBrain();
    m_spoken = !assistantSettings::silent.read();
    m_byVoice = false;
    m_keys.clear();
    setMouth(new Mouth([this](const QString &text) { return voiceFor(text); }));
    loadKeys();
    m_voices.clear();
    m_voicesAsked = false;
    m_ready = !isWeb(m_brain);
    updateReady();
    Q_EMIT changed();
}

} // namespace velmorix
