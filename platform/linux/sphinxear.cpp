// The PocketSphinx module: the recogniser, Debian's English model and the PulseAudio stream it
// hears, built apart from the application so that a process that never listens carries neither
// library (nor the audio and numeric libraries they bring).
#include "platform/linux/sphinxear.h"

#include <QtCore/QFile>
#include <atomic>
#include <cmath>
#include <memory>
#include <pocketsphinx.h>
#include <pulse/pulseaudio.h>
#include <pulse/simple.h>
#include <thread>
#include <unistd.h>

namespace velmorix::platform {

namespace {

constexpr int rate = 16000;
// At 16000 samples a second a buffer lasts 1024 / 16000 s = 64 ms, which is how often loudness is
// reported and m_stop is looked at.
constexpr int frames = 1024; // one buffer
const char *const modelDir = "/usr/share/pocketsphinx/model/en-us";

QString model(const char *name) { return QString::fromLatin1(modelDir) + u'/' + QLatin1String(name); }

/// The default source's name and whether it is the monitor of an output; nothing when the
/// sound server cannot be reached or has no source.
struct Source {
    QByteArray name;
    bool monitor = false;
};

// Runs a private main loop on the calling thread and blocks until a chain of callbacks has
// finished: the context becomes ready, the server names its default source, and that source is
// described. Each link sets done when it cannot go on.
std::optional<Source> defaultSource() {
    pa_mainloop *loop = pa_mainloop_new();
    pa_context *context = pa_context_new(pa_mainloop_get_api(loop), "velmorix");
    struct Ask {
        pa_mainloop *loop;
        std::optional<Source> found;
        bool done = false;
    } ask{loop, {}, false};
    pa_context_set_state_callback(
        context,
        [](pa_context *c, void *data) {
            auto *a = static_cast<Ask *>(data);
            const auto state = pa_context_get_state(c);
            if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
                a->done = true;
                return;
            }
            if (state != PA_CONTEXT_READY)
                return;
            // Unreferencing drops only our handle; the request goes on and its callback still
            // comes.
            pa_operation_unref(pa_context_get_server_info(
                c,
                [](pa_context *c, const pa_server_info *info, void *data) {
                    auto *a = static_cast<Ask *>(data);
                    if (!info || !info->default_source_name) {
                        a->done = true;
                        return;
                    }
                    pa_operation_unref(pa_context_get_source_info_by_name(
                        c, info->default_source_name,
                        [](pa_context *, const pa_source_info *source, int eol, void *data) {
                            auto *a = static_cast<Ask *>(data);
                            // A known source brings two calls, one with its description and one
                            // with eol set and no source: the first fills found, the second ends
                            // the wait. An unknown name brings only an error call, which leaves
                            // found empty.
                            if (source)
                                a->found = Source{source->name, source->monitor_of_sink != PA_INVALID_INDEX};
                            if (eol || !source)
                                a->done = true;
                        },
                        a));
                },
                a));
        },
        &ask);
    // PA_CONTEXT_NOAUTOSPAWN keeps this question from starting a sound server where none runs.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        // A local socket answers in milliseconds; a server that hangs is given two seconds.
        for (int i = 0; i < 200 && !ask.done; ++i) {
            // A block argument of 0 returns at once when nothing is ready, so the 200 rounds of 10
            // ms really bound the wait.
            if (pa_mainloop_iterate(loop, 0, nullptr) < 0)
                break;
            if (!ask.done)
                usleep(10'000);
        }
    }
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    return ask.found;
}

struct Decoder {
    ps_decoder_t *ps = nullptr;
    ~Decoder() {
        if (ps)
            ps_free(ps);
    }
};

// start() checks and opens everything on the caller's thread, then hands the stream to run() on
// m_thread, which frees it on each of its ways out. Both callbacks run on m_thread. The decoder is
// touched only there, and sessions never overlap because start() joins the previous one first.
class Ear final : public SphinxEar {
public:
    // Destroying a std::thread that is still joinable would terminate the process.
    ~Ear() override { stop(); }
    std::optional<Listener::Failure> start(const QString &language, std::function<void(double)> loudness,
                                           std::function<void(const QString &, bool)> heard) override;
    void stop() override;

private:
    void run(pa_simple *stream);

    std::function<void(double)> m_loudness;
    std::function<void(const QString &, bool)> m_heard;
    std::unique_ptr<Decoder> m_decoder; // made on the first session's thread, kept after
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

std::optional<Listener::Failure> Ear::start(const QString &language, std::function<void(double)> loudness,
                                            std::function<void(const QString &, bool)> heard) {
    using Failure = Listener::Failure;
    // The old thread must be gone before m_loudness and m_heard are replaced, since it calls them
    // without a lock.
    stop();
    // Debian ships a model for American English only.
    if (!language.startsWith(QLatin1String("en")) || !QFile::exists(model("en-us/mdef")))
        return Failure::notReady;
    const auto source = defaultSource();
    if (!source || source->monitor)
        return Failure::noMicrophone; // a monitor would hear our own answers
    const pa_sample_spec spec{PA_SAMPLE_S16LE, rate, 1};
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    // In bytes: 1024 samples of 2 bytes make 2048, one buffer. Left to the server, fragments could
    // be much larger and loudness would come in bursts.
    attr.fragsize = frames * 2;
    int error = 0;
    pa_simple *stream = pa_simple_new(nullptr, "velmorix", PA_STREAM_RECORD, source->name.constData(), "assistant",
                                      &spec, nullptr, &attr, &error);
    if (!stream)
        return Failure::cannotOpen;
    m_loudness = std::move(loudness);
    m_heard = std::move(heard);
    m_stop = false;
    m_thread = std::thread([this, stream] { run(stream); });
    return std::nullopt;
}

// Must not be called from either callback, nor may start(): they run on m_thread, which cannot
// join itself. A second call finds nothing to join and returns.
void Ear::stop() {
    if (!m_thread.joinable())
        return;
    m_stop = true;
    // Waits for the current read and for the final report, so heard has had its last call when
    // this returns.
    m_thread.join();
}

void Ear::run(pa_simple *stream) {
    const auto report = [this](const QString &text, bool final) { m_heard(text, final); };
    // Loading happens here and not in start(), so the caller does not wait for the model. A
    // decoder that fails to load is not kept, and the next session tries again.
    if (!m_decoder) {
        const QByteArray jsgf = qgetenv("VELMORIX_SPEECH_GRAMMAR"); // exact words for tests
        const QByteArray hmm = model("en-us").toLocal8Bit(), dict = model("cmudict-en-us.dict").toLocal8Bit(),
                         lm = model("en-us.lm.bin").toLocal8Bit();
        cmd_ln_t *config =
            jsgf.isEmpty() ? cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(),
                                         "-dict", dict.constData(), "-logfn", "/dev/null", nullptr)
                           : cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-jsgf", jsgf.constData(),
                                         "-dict", dict.constData(), "-logfn", "/dev/null", nullptr);
        auto decoder = std::make_unique<Decoder>();
        decoder->ps = config ? ps_init(config) : nullptr;
        // The decoder holds its own reference to the configuration, so ours is released whether or
        // not ps_init succeeded.
        if (config)
            cmd_ln_free_r(config);
        if (!decoder->ps) {
            pa_simple_free(stream);
            // An empty final report is how a session that failed after start() returned is told,
            // here and after a read error.
            return report({}, true);
        }
        m_decoder = std::move(decoder);
    }
    ps_decoder_t *ps = m_decoder->ps;
    QString done;  // the utterances PocketSphinx ended after a pause
    QString shown; // what was reported last
    // Joins the ended utterances to the current guess: with done "turn on" and a guess "the light"
    // it gives "turn on the light"; with no guess yet it gives "turn on", without a trailing
    // space.
    const auto transcript = [&](const char *hyp) {
        const QString now = QString::fromUtf8(hyp ? hyp : "").trimmed();
        return done.isEmpty() ? now : now.isEmpty() ? done : done + u' ' + now;
    };
    ps_start_utt(ps);
    bool inSpeech = false;
    bool failed = false;
    int16_t buffer[frames];
    while (!m_stop) {
        int error = 0;
        // Blocks until the buffer is full, so the loop keeps the pace of the microphone.
        if (pa_simple_read(stream, buffer, sizeof buffer, &error) < 0) {
            failed = true; // the source went away
            break;
        }
        // A double, because 1024 squares of up to 32768 * 32768 add up to about 1.1e12, far beyond
        // 32 bits.
        double sum = 0;
        for (int16_t s : buffer)
            sum += double(s) * s;
        // Scaled to 0..1: a steady amplitude of 16384 gives 0.5.
        const double rms = std::sqrt(sum / frames) / 32768.0;
        m_loudness(rms);
        // The two FALSE arguments mean that the search runs now, so a guess is ready below, and
        // that this is only a piece of the utterance.
        ps_process_raw(ps, buffer, frames, FALSE, FALSE);
        const bool speech = ps_get_in_speech(ps);
        if (inSpeech && !speech) {
            // A pause: the utterance ends and the next one begins; the transcript goes on.
            ps_end_utt(ps);
            // Read after ps_end_utt, which settles the guess, and before ps_start_utt, which
            // discards it. The transcript already begins with the old done, so this assigns and
            // does not append.
            done = transcript(ps_get_hyp(ps, nullptr));
            ps_start_utt(ps);
        }
        inSpeech = speech;
        const QString now = transcript(ps_get_hyp(ps, nullptr));
        // Most buffers leave the words as they were; heard is called only when the text differs.
        if (now != shown) {
            shown = now;
            report(now, false);
        }
    }
    // A stop may come in mid-sentence; ending the utterance settles its last words before they are
    // read.
    ps_end_utt(ps);
    const QString last = transcript(ps_get_hyp(ps, nullptr));
    pa_simple_free(stream);
    report(failed ? QString() : last, true);
}

} // namespace

} // namespace velmorix::platform

// C linkage keeps the name unmangled, so the function can be found by it at run time. Each call
// makes a new Ear that the caller owns.
extern "C" Q_DECL_EXPORT velmorix::platform::SphinxEar *velmorix_sphinx_ear() { return new velmorix::platform::Ear; }
