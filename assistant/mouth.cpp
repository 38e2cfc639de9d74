/*
 * Speaks queued sentences one at a time through the platform's speaker. speak() adds to the queue
 * and sayNext() hands over the next text when none is being spoken; the speaker's end signal leads
 * through ended() back to sayNext(). m_waiting counts the queue plus the utterance being spoken,
 * and quiet() is posted once it falls to 0.
 */
#include "assistant/mouth.h"

#include "assistant/speechtext.h"
#include "platform/speech.h"

#include <QtCore/QMetaObject>

namespace velmorix {

namespace {

bool speakable(const QString &text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter() || c.isDigit(); });
}

} // namespace

Mouth::Mouth(VoiceFor voiceFor) : m_voiceFor(std::move(voiceFor)) {
    if (platform::current().has<platform::Speaker>())
        connect(&platform::speaker(), &platform::Speaker::ended, this, &Mouth::ended);
}

Mouth::~Mouth() { stop(); }

void Mouth::speak(const QString &sentence) {
    const QString text = speakableText(sentence);
    if (!speakable(text))
        return;
    // Counted before sayNext(), which may count it down again at once when there is no speaker.
    ++m_waiting;
    m_queue << text;
    if (!m_current)
        sayNext();
}

void Mouth::sayNext() {
    // Loops because an utterance that could not start leaves m_current empty, and no end signal
    // would come to move the queue on.
    while (!m_current && !m_queue.isEmpty()) {
        const QString text = m_queue.takeFirst();
        const QString voice = m_voiceFor ? m_voiceFor(text) : QString();
        const auto id = platform::current().has<platform::Speaker>() ? platform::speaker().say(text, voice)
                                                                     : std::nullopt;
        if (id)
            m_current = id;
        else
            countDown(); // no speech service: the utterance is over before it began
    }
}

void Mouth::ended(int id) {
    if (m_current != id)
        return; // forgotten by a stop
    // Cleared before sayNext(), whose loop does nothing while an utterance is current.
    m_current.reset();
    countDown();
    sayNext();
}

void Mouth::countDown() {
    if (m_waiting <= 0)
        return;
    if (--m_waiting > 0)
        return;
    // Told after the caller's own step, as an end that the synthesiser reports would be.
    QMetaObject::invokeMethod(
        this,
        [this, g = m_generation] {
            // By the time this runs, a stop() has changed the generation or a new sentence has
            // raised the count; either one cancels the signal.
            if (g == m_generation && m_waiting == 0)
                Q_EMIT quiet();
        },
        Qt::QueuedConnection);
}

void Mouth::stop() {
    ++m_generation;
    m_waiting = 0;
    m_queue.clear();
    if (m_current) {
        // Forgotten before stopAll(), so an end reported for this utterance no longer matches in
        // ended() and counts nothing down.
        m_current.reset();
        if (platform::current().has<platform::Speaker>())
            platform::speaker().stopAll();
    }
}

} // namespace velmorix
