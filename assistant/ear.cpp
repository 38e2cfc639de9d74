/*
 * Turns the one shared speech recogniser into separate listening sessions, so that several ears
 * can exist while at most one holds it. Starting takes a fresh session number and displaces the
 * previous holder. Results then come back through the recogniser's signals, which reach every ear
 * and are passed on only by the running one whose number matches.
 */
#include "assistant/ear.h"

#include "app/core/language.h"
#include "platform/speech.h"

#include <QtCore/QCoreApplication>
#include <algorithm>

namespace velmorix {

namespace {

bool haveListener() { return platform::current().has<platform::Listener>(); }

QString failureText(platform::Listener::Failure failure) {
    using F = platform::Listener::Failure;
    switch (failure) {
    case F::notReady:
        return QCoreApplication::translate("Assistant", "Speech recognition isn't ready.");
    case F::noMicrophone:
        return QCoreApplication::translate("Assistant", "No microphone found.");
    case F::cannotOpen:
        return QCoreApplication::translate("Assistant", "The microphone couldn't be opened.");
    }
    return {};
}

/// Every ear shares the one recogniser, so their sessions are numbered together.
int nextSession() {
    static int last = 0;
    return ++last;
}

/// The ear whose session the recogniser runs, if any.
Ear *holder = nullptr;

} // namespace

Ear::Ear() {
    if (!haveListener())
        return;
    auto &listener = platform::listener();
    connect(&listener, &platform::Listener::heard, this, [this](int session, const QString &text, bool final) {
        // Late results of an ended or replaced session stop here.
        if (session != m_session || !m_running)
            return;
        if (m_text)
            m_text(text, final);
    });
    connect(&listener, &platform::Listener::loudness, this, [this](int session, double rms) {
        if (session == m_session && m_running && m_level)
            m_level(levelOf(rms));
    });
}

Ear::~Ear() {
    stop();
    if (holder == this)
        holder = nullptr;
}

void Ear::allowed(std::function<void(bool)> answer) {
    // Queued, so the answer comes after this call has returned and is dropped if the ear is
    // destroyed first. With no listener it is true, and start() then gives the reason.
    QMetaObject::invokeMethod(
        this, [answer = std::move(answer)] { answer(!haveListener() || platform::listener().allowed()); },
        Qt::QueuedConnection);
}

// An rms of 0.05 gives 0.6; from about 0.083 upwards the level stays at 1.
double Ear::levelOf(double rms) { return std::clamp(rms * 12, 0.0, 1.0); }

QString Ear::start(Text text, Level level) {
    stop();
    if (!haveListener())
        return failureText(platform::Listener::Failure::notReady);
    m_session = nextSession();
    if (holder && holder != this)
        holder->release(); // the recogniser is about to drop its session
    holder = nullptr;
    const auto failure =
        platform::listener().start(prefersTurkish() ? QStringLiteral("tr") : QStringLiteral("en"), m_session);
    if (failure)
        return failureText(*failure);
    // Stored only after success, so a failed start leaves the ear stopped, without callbacks or
    // holder.
    m_text = std::move(text);
    m_level = std::move(level);
    m_running = true;
    holder = this;
    return {};
}

void Ear::release() {
    if (!m_running)
        return;
    m_running = false;
    m_text = {};
    m_level = {};
    // Only displacement by another ear emits this; stop() ends silently.
    Q_EMIT taken();
}

void Ear::stop() {
    const bool was = m_running;
    m_running = false;
    m_text = {};
    m_level = {};
    // Another ear may have the recogniser now: its session is not ours to end.
    if (was && holder == this) {
        holder = nullptr;
        if (haveListener())
            platform::listener().stop();
    }
}

} // namespace velmorix
