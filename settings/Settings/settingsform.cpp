/*
 * Stands between the QML settings form and the objects that do the work: it turns stored
 * preferences and raw names into what the rows show, and hands the form's choices on. Preferences
 * stay in Prefs and are read again on each call, while the login item is cached in m_login, since
 * it lives in an autostart file that announces no change. Tab, agent and brain names arrive as
 * strings and mostly go through fromRaw first, so that an unknown one ends in an empty result or
 * in no action.
 */
#include "settings/Settings/settingsform.h"

#include "agents/Agents/agent.h"
#include "agents/Agents/agenthub.h"
#include "agents/Terminals/termcenter.h"
#include "app/core/language.h"
#include "app/core/prefs.h"
#include "app/core/tab.h"
#include "assistant/assistant.h"
#include "clipboard/Screens/shotstore.h"
#include "clipboard/clipboardstore.h"
#include "health/Health/health.h"
#include "media/Signals/devicewatch.h"
#include "media/Signals/soundwave.h"
#include "media/Signals/systemwatch.h"
#include "media/musiccenter.h"
#include "organiser/Mail/mailcenter.h"
#include "settings/Settings/loginitem.h"
#include "settings/Updates/updates.h"
#include "tools/Extras/screentext.h"

#include "platform/system.h"

#include <QtCore/QCoreApplication>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix {

// The autostart entry is read once here. Prefs' two signals are passed on as this object's own, so
// that QML bindings read language, licences and delayChoice again.
SettingsForm::SettingsForm() : m_login(loginitem::enabled()) {
    auto &prefs = Prefs::instance();
    connect(&prefs, &Prefs::languageChanged, this, &SettingsForm::languageChanged);
    connect(&prefs, &Prefs::hoverDelayChanged, this, &SettingsForm::delayChoiceChanged);
}

void SettingsForm::resetState() { setLogin(loginitem::enabled()); }

// Changes the cached value and tells QML; the autostart file is not touched here. The early return
// keeps loginChanged to real changes.
void SettingsForm::setLogin(bool on) {
    if (on == m_login)
        return;
    m_login = on;
    Q_EMIT loginChanged();
}

void SettingsForm::setLoginItem(bool on) {
    // The toggle shows the choice; a failure is not told, the toggle only goes back to the truth.
    setLogin(on);
    // If switching on fails with no entry present, m_login has already gone to true and this
    // second call brings it back to false, so the toggle receives two loginChanged signals.
    if (!loginitem::setEnabled(on))
        setLogin(loginitem::enabled());
}

QStringList SettingsForm::tabs() const { return rawValues(tabs::available()); }

void SettingsForm::setTabShown(const QString &tab, bool shown) {
    const auto t = fromRaw<Tab>(tab);
    if (!t)
        return;
    auto &prefs = Prefs::instance();
    // A copy is edited and handed back whole, so Prefs is given the finished set in one step.
    QSet<QString> hidden = prefs.hidden();
    if (shown) {
        hidden.remove(tab);
    } else {
        // Counted before the insertion: with two tabs shown one may still go, with one shown
        // nothing is stored.
        if (prefs.shownTabs().size() < 2)
            return;
        hidden.insert(tab);
    }
    prefs.setHidden(hidden);
}

QString SettingsForm::language() const {
    const QString stored = Prefs::instance().language();
    return stored == u"en"_s || stored == u"tr"_s ? stored : u"system"_s;
}

int SettingsForm::delayChoice() const {
    const double stored = Prefs::instance().hoverDelay();
    const QList<double> choices = delays();
    // Compared with a tolerance, because a double may lose its last bits on the way through the
    // settings. A stored 0.18 gives 1; 0.2 matches no choice and gives -1.
    for (int i = 0; i < choices.size(); ++i)
        if (std::abs(stored - choices[i]) < 1e-9)
            return i;
    return -1;
}

double SettingsForm::snap(double value) {
    if (!std::isfinite(value))
        return 0;
    // Doubling makes half points whole: 7.3 becomes 14.6, rounds to 15 and gives 7.5; -0.25
    // becomes -0.5, rounds to -1 and gives -0.5.
    const double snapped = std::round(value * 2) / 2;
    // For -0.2 the rounding yields -0.0, which compares equal to 0 and is replaced by plain 0.
    return snapped == 0 ? 0 : snapped; // no negative zero in the file
}

QString SettingsForm::sizeText(double value) {
    if (!std::isfinite(value) || value == 0)
        return u"0"_s;
    const bool whole = value == std::round(value);
    // One decimal is enough for what snap returns, which is whole or ends in a half. The locale
    // writes the minus itself, so just the plus is added below.
    const QString number = appLocale().toString(value, 'f', whole ? 0 : 1);
    return value > 0 ? u"+"_s + number : number;
}

QString SettingsForm::version() { return QCoreApplication::applicationVersion(); }

// Put together anew on each read, so the translated last paragraph follows a change of language;
// the list above it stays as written.
QString SettingsForm::licences() {
    return u"Qt 6 \u2014 GNU LGPL 3.0. The Qt Company Ltd. and other contributors.\n\n"
           "Adwaita icon theme (symbols) \u2014 GNU LGPL 3.0 or CC BY-SA 3.0. The GNOME Project.\n\n"
           "JSON for Modern C++ \u2014 MIT. Niels Lohmann.\n\n"
           "Tesseract OCR \u2014 Apache 2.0. The Tesseract authors.\n\n"
           "libsecret \u2014 GNU LGPL 2.1 or later. The GNOME Project.\n\n"
           ""_s +
           QCoreApplication::translate("SettingsForm", "Velmorix's own symbols are drawn in the same style and ship "
                                                       "under the same terms as the Adwaita symbols.");
}
// These flags come from a constant in each feature's own class, so a row wakes up when that class
// changes it. Updates, for one, has it false.
bool SettingsForm::screenTextBuilt() { return ScreenText::built; }
bool SettingsForm::assistantBuilt() { return Assistant::built; }
bool SettingsForm::terminalsBuilt() { return TermCenter::built; }
bool SettingsForm::updatesBuilt() { return Updates::built; }
bool SettingsForm::musicBuilt() { return MusicCenter::built; }
bool SettingsForm::badgesBuilt() { return SystemWatch::built; }
bool SettingsForm::devicesBuilt() { return DeviceWatch::built; }
bool SettingsForm::soundWaveBuilt() { return SoundWave::built; }
bool SettingsForm::clipboardBuilt() { return ClipboardStore::built; }
bool SettingsForm::shotsBuilt() { return ShotStore::built; }
bool SettingsForm::mailBuilt() { return MailCenter::built; }
bool SettingsForm::healthBuilt() { return Health::built; }
// Unlike the flags above, these two ask functions rather than constants. Both properties are
// CONSTANT, so QML hears of no later change.
bool SettingsForm::terminalsAllowed() { return terminalEventsAllowed(); }
bool SettingsForm::mailAllowed() { return platform::system().mailAutomationAllowed(); }

// A `which` of 0 picks the lighter colour and any other number the darker one. An unknown agent
// gives an invalid QColor.
QColor SettingsForm::agentTint(const QString &agent, int which) {
    const auto a = fromRaw<Agent>(agent);
    if (!a)
        return {};
    const auto [light, dark] = agents::tints(*a);
    return which == 0 ? light : dark;
}

QColor SettingsForm::brainTint(const QString &brain, int which) {
    const auto b = fromRaw<Brain>(brain);
    if (!b)
        return {};
    const auto [light, dark] = brainTints(*b);
    return which == 0 ? light : dark;
}

QString SettingsForm::agentName(const QString &agent) {
    const auto a = fromRaw<Agent>(agent);
    return a ? agents::displayName(*a) : QString();
}

// The name goes to the hub as it came, whereas unlinking below needs a parsed Agent and ignores an
// unknown name.
void SettingsForm::connectAgent(const QString &agent) { AgentHub::instance().connectAgent(agent); }

void SettingsForm::disconnectAgent(const QString &agent) {
    if (const auto a = fromRaw<Agent>(agent))
        AgentHub::instance().disconnectAgent(*a);
}

} // namespace velmorix
