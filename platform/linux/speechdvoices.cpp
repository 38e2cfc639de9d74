/*
 * Fetches the voices over a short-lived connection on a pool thread and queues the answer to the
 * application's thread. A failed connection or listing still answers, with an empty list; only
 * when the application object is gone is done not called.
 */
#include "platform/linux/speechdvoices.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <libspeechd.h>

namespace velmorix::platform {

void SpeechdVoices::list(std::function<void(QList<Voice>)> done) {
    QPointer<QCoreApplication> app = QCoreApplication::instance();
    QThreadPool::globalInstance()->start([app, done = std::move(done)] {
        QList<Voice> out;
        char *error = nullptr;
        if (SPDConnection *c = spd_open2("velmorix", "voices", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error)) {
            if (SPDVoice **voices = spd_list_synthesis_voices(c)) {
                // The array ends with a null pointer; fromUtf8 copies the strings before they are
                // freed.
                for (SPDVoice **v = voices; *v; ++v)
                    out.append({QString::fromUtf8((*v)->name), QString::fromUtf8((*v)->language)});
                free_spd_voices(voices);
            }
            spd_close(c);
        }
        free(error);
        if (app)
            QMetaObject::invokeMethod(
                app, [done, out] { done(out); }, Qt::QueuedConnection);
    });
}

} // namespace velmorix::platform
