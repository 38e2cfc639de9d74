#pragma once

#include <QtCore/QLocale>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QTranslator;

namespace velmorix {

/// Whether texts are to be Turkish. Reads "language" from the settings file on every call:
/// "tr" and "en" decide; anything else follows the user's first preferred language.
[[nodiscard]] bool prefersTurkish();

/// The locale for dates and numbers: "tr_" or "en_" by the language, then the user's region
/// ("TR" or "US" when none is set).
[[nodiscard]] QLocale appLocale();

/// A fraction as a whole percentage: "42%", and "%42" in Turkish.
[[nodiscard]] QString percentText(double fraction);

/// Keeps the application's translator in step with the language choice: the Turkish catalogue
/// is installed while texts are to be Turkish, and the QML engines are retranslated on a change.
class Language : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool turkish READ turkish NOTIFY changed)
public:
    static Language &instance();
    static Language *create(QQmlEngine *, QJSEngine *);
    [[nodiscard]] bool turkish() const { return m_turkish; }
    /// Installs the catalogue that matches the current choice; connects to later changes.
    void apply();
    /// A retranslation target (the app's and the demo's engine).
    void addEngine(QQmlEngine *engine);
Q_SIGNALS:
    void changed();

private:
    Language();
    QTranslator *m_turkishCatalogue = nullptr;
    bool m_installed = false;
    bool m_turkish = false;
    QList<QQmlEngine *> m_engines;
};

} // namespace velmorix
