#pragma once
// A scriptable recogniser and synthesiser: tests say what is heard and end the utterances.

#include "platform/speech.h"

#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QStringList>

namespace velmorix::platform {

class FakeListener final : public Listener {
public:
    std::optional<Failure> start(const QString &language, int session) override {
        ++starts;
        languages << language;
        if (failure)
            return failure;
        running = true;
        current = session;
        return std::nullopt;
    }
    void stop() override {
        if (running)
            ++stops;
        running = false;
    }
    [[nodiscard]] bool allowed() const override { return !refused; }
    /// As the recogniser reports: the transcript so far, and a buffer's loudness.
    void hear(const QString &text, bool final = false) { Q_EMIT heard(current, text, final); }
    void sound(double rms) { Q_EMIT loudness(current, rms); }
    void reset() {
        failure.reset();
        refused = false;
        running = false;
        current = -1;
        starts = stops = 0;
        languages.clear();
    }
    std::optional<Failure> failure;
    /// The user refused the microphone or speech recognition.
    bool refused = false;
    bool running = false;
    int current = -1;
    int starts = 0;
    int stops = 0;
    QStringList languages;
};

class FakeSpeaker final : public Speaker {
public:
    std::optional<int> say(const QString &text, const QString &voice) override {
        if (!available)
            return std::nullopt;
        said << text;
        voices << voice;
        const int id = ++m_next;
        speaking << id;
        if (autoFinish)
            QMetaObject::invokeMethod(
                this,
                [this, id] {
                    if (speaking.removeOne(id))
                        Q_EMIT ended(id);
                },
                Qt::QueuedConnection);
        return id;
    }
    void stopAll() override {
        ++stops;
        const QList<int> cut = speaking;
        speaking.clear();
        for (int id : cut)
            Q_EMIT ended(id);
    }
    /// The utterance being spoken ends; false when none is.
    bool finish() {
        if (speaking.isEmpty())
            return false;
        Q_EMIT ended(speaking.takeFirst());
        return true;
    }
    void reset() {
        available = true;
        autoFinish = true;
        said.clear();
        voices.clear();
        speaking.clear();
        stops = 0;
    }
    bool available = true;
    /// Each utterance ends by itself right after it began; off, tests end them with `finish`.
    bool autoFinish = true;
    QStringList said;
    QStringList voices;
    QList<int> speaking;
    int stops = 0;

private:
    int m_next = 0;
};

} // namespace velmorix::platform
