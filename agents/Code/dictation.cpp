#include "agents/Code/dictation.h"

#include "assistant/assistant.h"
#include "island/Requests/islandrequests.h"

#include <QtCore/QCoreApplication>

namespace velmorix {

Dictation::Dictation() {
    // The assistant started listening while dictation ran: the microphone is its now.
    connect(&m_ear, &Ear::taken, this, &Dictation::stop);
    connect(&m_quiet, &platform::Timer::timeout, this, [this] {
        if (m_quietTicket == m_ticket)
            stop();
    });
}

void Dictation::provideToIsland() {
    // Dictating into a prompt holds the island open on "code".
    islandRequests().keepOpenOn(Tab::code, [] { return instance().on(); });
    islandRequests().follow(&instance(), &Dictation::changed);
}

void Dictation::resetState() {
    stop();
    setError({});
}

QString Dictation::joined(const QString &base, const QString &heard) {
    if (base.isEmpty())
        return heard;
    if (base.back().isSpace())
        return base + heard;
    return base + u' ' + heard;
}

QString Dictation::refusedText() {
    return QCoreApplication::translate("Dictation",
                                       "Allow the microphone and speech recognition in your desktop's settings.");
}

void Dictation::setError(const QString &error) {
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT changed();
}

void Dictation::toggle(const QString &base, const QJSValue &apply) {
    QJSValue callback = apply;
    toggle(base, [callback](const QString &text) mutable {
        if (callback.isCallable())
            callback.call({QJSValue(text)});
    });
}

void Dictation::toggle(const QString &base, Apply apply) {
    if (m_on)
        return stop();
    // The assistant lets go of the microphone first.
    Assistant::instance().reset();
    const qint64 t = ++m_ticket;
    setError({});
    m_ear.allowed([this, t, base, apply = std::move(apply)](bool allowed) {
        if (!allowed)
            return setError(refusedText()); // whichever run asked: the user must see why
        if (t != m_ticket)
            return; // pressed again meanwhile: a newer run asks for itself
        begin(t, base, apply);
    });
}

void Dictation::begin(qint64 t, const QString &base, const Apply &apply) {
    // Results reach the dictation on a later turn of the event loop: a final one stops the
    // ear, which must not happen inside the ear's own report.
    const QString failure = m_ear.start(
        [this, t, base, apply](const QString &text, bool final) {
            QMetaObject::invokeMethod(
                this, [this, t, base, apply, text, final] { heard(t, base, apply, text, final); },
                Qt::QueuedConnection);
        },
        [](double) {});
    if (!failure.isEmpty())
        return setError(failure);
    m_on = true;
    Q_EMIT changed();
    quietAfter(t, firstQuiet);
}

void Dictation::heard(qint64 t, const QString &base, const Apply &apply, const QString &text, bool final) {
    if (t != m_ticket)
        return;
    if (!text.isEmpty()) {
        // Each result is the whole transcript so far: it replaces the previous one after the base.
        if (apply)
            apply(joined(base, text));
        if (t != m_ticket)
            return; // the apply action stopped dictation
        quietAfter(t, laterQuiet);
    }
    if (final)
        stop();
}

void Dictation::quietAfter(qint64 t, std::chrono::milliseconds after) {
    m_quietTicket = t;
    m_quiet.start(after); // replaces the pending one
}

void Dictation::stop() {
    ++m_ticket;
    m_quiet.stop();
    m_ear.stop();
    if (!m_on)
        return;
    m_on = false;
    Q_EMIT changed();
}

} // namespace velmorix
