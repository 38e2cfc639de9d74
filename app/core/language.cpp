/*
 * Decides between Turkish and English and carries the choice into the locale, percentages and
 * translator. The free functions work the choice out anew on each call, while Language keeps the
 * last applied value. Its apply() swaps the translator first, then retranslates the registered
 * engines and emits changed().
 */
#include "app/core/language.h"
#include "app/core/logging.h"

#include "app/core/prefs.h"
#include "platform/system.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTranslator>
#include <QtQml/QJSEngine>
#include <QtQml/QQmlEngine>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix {

bool prefersTurkish() {
    const QString choice = prefs::language.read();
    if (choice == u"tr")
        return true;
    if (choice == u"en")
        return false;
    const QStringList langs = platform::system().preferredLanguages();
    return !langs.isEmpty() && langs.first().startsWith(u"tr"_s);
}

QLocale appLocale() {
    const bool turkish = prefersTurkish();
    QString region = platform::system().region();
    if (region.isEmpty())
        region = turkish ? u"TR"_s : u"US"_s;
    return QLocale((turkish ? u"tr_"_s : u"en_"_s) + region);
}

QString percentText(double fraction) {
    // Halves round away from zero: 0.125 gives 12.5, shown as 13.
    const QString n = QString::number(std::llround(fraction * 100));
    return prefersTurkish() ? u"%"_s + n : n + u"%"_s;
}

Language &Language::instance() {
    static Language *l = new Language;
    return *l;
}

Language *Language::create(QQmlEngine *engine, QJSEngine *) {
    // The one instance serves several engines, so none of them may delete it.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    instance().addEngine(engine);
    return &instance();
}

Language::Language() { m_turkish = prefersTurkish(); }

void Language::addEngine(QQmlEngine *engine) {
    if (engine && !m_engines.contains(engine)) {
        m_engines << engine;
        connect(engine, &QObject::destroyed, this, [this, engine] { m_engines.removeAll(engine); });
    }
}

void Language::apply() {
    // Loading and connecting happen on the first call only; connecting again would run apply()
    // several times per change.
    if (!m_turkishCatalogue) {
        m_turkishCatalogue = new QTranslator(this);
        if (!m_turkishCatalogue->load(u":/i18n/velmorix_tr.qm"_s))
            qCWarning(coreLog, "Turkish catalogue missing from the binary");
        connect(&Prefs::instance(), &Prefs::languageChanged, this, &Language::apply);
    }
    const bool turkish = prefersTurkish();
    if (turkish && !m_installed)
        m_installed = QCoreApplication::installTranslator(m_turkishCatalogue);
    else if (!turkish && m_installed) {
        QCoreApplication::removeTranslator(m_turkishCatalogue);
        m_installed = false;
    }
    // The constructor already took the choice, so a first apply() with the same choice installs
    // the catalogue without retranslating or signalling.
    if (turkish != m_turkish) {
        m_turkish = turkish;
        for (QQmlEngine *e : m_engines)
            e->retranslate();
        Q_EMIT changed();
    }
}

} // namespace velmorix
