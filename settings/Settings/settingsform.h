#pragma once
// What the settings window's form reads besides the settings themselves: the login item, the
// tab rows' rule, the notch sliders' rounding and text, which features exist yet, the tiles'
// colours and the agents' buttons.

#include "app/core/singleton.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace velmorix {

class SettingsForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool login READ login NOTIFY loginChanged)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(int delayChoice READ delayChoice NOTIFY delayChoiceChanged)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString licences READ licences NOTIFY languageChanged)
    // Which features are built: their rows stay disabled until then.
    Q_PROPERTY(bool screenTextBuilt READ screenTextBuilt CONSTANT)
    Q_PROPERTY(bool assistantBuilt READ assistantBuilt CONSTANT)
    Q_PROPERTY(bool terminalsBuilt READ terminalsBuilt CONSTANT)
    Q_PROPERTY(bool updatesBuilt READ updatesBuilt CONSTANT)
    Q_PROPERTY(bool musicBuilt READ musicBuilt CONSTANT)
    Q_PROPERTY(bool badgesBuilt READ badgesBuilt CONSTANT)
    Q_PROPERTY(bool devicesBuilt READ devicesBuilt CONSTANT)
    Q_PROPERTY(bool soundWaveBuilt READ soundWaveBuilt CONSTANT)
    Q_PROPERTY(bool clipboardBuilt READ clipboardBuilt CONSTANT)
    Q_PROPERTY(bool shotsBuilt READ shotsBuilt CONSTANT)
    Q_PROPERTY(bool mailBuilt READ mailBuilt CONSTANT)
    Q_PROPERTY(bool healthBuilt READ healthBuilt CONSTANT)
    // The rows that exist only where the desktop has what they drive.
    Q_PROPERTY(bool terminalsAllowed READ terminalsAllowed CONSTANT)
    Q_PROPERTY(bool mailAllowed READ mailAllowed CONSTANT)
    VELMORIX_SINGLETON(SettingsForm)
public:
    /// The login item is read again (tests; the form reads it once per run).
    void resetState();

    /// Whether Velmorix opens at login, as last read or set.
    [[nodiscard]] bool login() const { return m_login; }
    /// Writes or takes away the login item; when that fails, `login` shows the item as it is.
    Q_INVOKABLE void setLoginItem(bool on);

    /// The available tabs, in their natural order.
    [[nodiscard]] QStringList tabs() const;
    /// Shows or hides a tab; the last shown tab is not hidden.
    Q_INVOKABLE void setTabShown(const QString &tab, bool shown);

    /// The language choice the stored value stands for: "en" and "tr" as they are, anything else
    /// "system" (that is what it does).
    [[nodiscard]] QString language() const;
    /// The "Opens after" choice of the stored delay, 0…2, or -1 for none of them.
    [[nodiscard]] int delayChoice() const;
    /// The delays of the "Opens after" choices, in seconds.
    Q_INVOKABLE static QList<double> delays() { return {0.05, 0.18, 0.45}; }

    /// A notch slider's value, snapped to the nearest half point (halves away from zero).
    Q_INVOKABLE static double snap(double value);
    /// A notch slider's value as shown: "+7.5", "0", "-3", with the language's decimal mark.
    Q_INVOKABLE static QString sizeText(double value);

    [[nodiscard]] static QString version();
    /// What Velmorix ships of others' work, and under which licence.
    [[nodiscard]] static QString licences();
    [[nodiscard]] static bool screenTextBuilt();
    [[nodiscard]] static bool assistantBuilt();
    [[nodiscard]] static bool terminalsBuilt();
    [[nodiscard]] static bool updatesBuilt();
    [[nodiscard]] static bool musicBuilt();
    [[nodiscard]] static bool badgesBuilt();
    [[nodiscard]] static bool devicesBuilt();
    [[nodiscard]] static bool soundWaveBuilt();
    [[nodiscard]] static bool clipboardBuilt();
    [[nodiscard]] static bool shotsBuilt();
    [[nodiscard]] static bool mailBuilt();
    [[nodiscard]] static bool healthBuilt();
    [[nodiscard]] static bool terminalsAllowed();
    [[nodiscard]] static bool mailAllowed();

    /// The lighter and darker tile colours of an agent ("claude", "codex") or a web brain.
    Q_INVOKABLE static QColor agentTint(const QString &agent, int which);
    Q_INVOKABLE static QColor brainTint(const QString &brain, int which);
    Q_INVOKABLE static QString agentName(const QString &agent);
    /// Whether a list of names (the hidden tabs, the linked agents) holds the name.
    Q_INVOKABLE static bool contains(const QStringList &list, const QString &name) { return list.contains(name); }
    /// The agents' buttons: the hub links the agent (asking for its folder) or unlinks it.
    Q_INVOKABLE static void connectAgent(const QString &agent);
    Q_INVOKABLE static void disconnectAgent(const QString &agent);

Q_SIGNALS:
    void loginChanged();
    void languageChanged();
    void delayChoiceChanged();

private:
    SettingsForm();
    void setLogin(bool on);
    bool m_login = false;
};

} // namespace velmorix
