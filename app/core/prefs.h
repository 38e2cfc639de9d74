#pragma once

#include "singleton.h"

#include "tab.h"

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace velmorix {

/// The user's settings file: $XDG_CONFIG_HOME/Velmorix/Velmorix.ini.
std::unique_ptr<QSettings> openSettings();

/// The registered default of a key, or an invalid variant when the key has none. Registered
/// defaults answer reads of absent keys and are never written.
QVariant registeredDefault(const QString &key);

/// The island shell's settings: sixteen values read once from the settings file and written back
/// under their keys whenever one is assigned. Four of them restart a service when they change;
/// those services connect to the matching signal.
class Prefs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString palette READ palette WRITE setPalette NOTIFY paletteChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(QStringList hidden READ hiddenList WRITE setHiddenList NOTIFY hiddenChanged)
    Q_PROPERTY(bool hotkey READ hotkey WRITE setHotkey NOTIFY hotkeyChanged)
    Q_PROPERTY(bool followMouse READ followMouse WRITE setFollowMouse NOTIFY followMouseChanged)
    Q_PROPERTY(double hoverDelay READ hoverDelay WRITE setHoverDelay NOTIFY hoverDelayChanged)
    Q_PROPERTY(bool showClock READ showClock WRITE setShowClock NOTIFY showClockChanged)
    Q_PROPERTY(bool clipboardOn READ clipboardOn WRITE setClipboardOn NOTIFY clipboardOnChanged)
    Q_PROPERTY(bool glass READ glass WRITE setGlass NOTIFY glassChanged)
    Q_PROPERTY(bool badges READ badges WRITE setBadges NOTIFY badgesChanged)
    Q_PROPERTY(bool devices READ devices WRITE setDevices NOTIFY devicesChanged)
    Q_PROPERTY(bool realWave READ realWave WRITE setRealWave NOTIFY realWaveChanged)
    Q_PROPERTY(bool musicWings READ musicWings WRITE setMusicWings NOTIFY musicWingsChanged)
    Q_PROPERTY(double extraWidth READ extraWidth WRITE setExtraWidth NOTIFY extraWidthChanged)
    Q_PROPERTY(double extraHeight READ extraHeight WRITE setExtraHeight NOTIFY extraHeightChanged)
    Q_PROPERTY(QStringList order READ order WRITE setOrder NOTIFY orderChanged)
    Q_PROPERTY(QStringList shownTabs READ shownTabNames NOTIFY tabsChanged)
public:
    VELMORIX_SINGLETON(Prefs)

public:

    [[nodiscard]] QString palette() const { return m_palette; }
    [[nodiscard]] QString language() const { return m_language; }
    [[nodiscard]] QSet<QString> hidden() const { return m_hidden; }
    [[nodiscard]] QStringList hiddenList() const;
    [[nodiscard]] bool hotkey() const { return m_hotkey; }
    [[nodiscard]] bool followMouse() const { return m_followMouse; }
    [[nodiscard]] double hoverDelay() const { return m_hoverDelay; }
    [[nodiscard]] bool showClock() const { return m_showClock; }
    [[nodiscard]] bool clipboardOn() const { return m_clipboardOn; }
    [[nodiscard]] bool glass() const { return m_glass; }
    [[nodiscard]] bool badges() const { return m_badges; }
    [[nodiscard]] bool devices() const { return m_devices; }
    [[nodiscard]] bool realWave() const { return m_realWave; }
    [[nodiscard]] bool musicWings() const { return m_musicWings; }
    [[nodiscard]] double extraWidth() const { return m_extraWidth; }
    [[nodiscard]] double extraHeight() const { return m_extraHeight; }
    [[nodiscard]] QStringList order() const { return m_order; }

    void setPalette(const QString &v);
    void setLanguage(const QString &v);
    void setHidden(const QSet<QString> &v);
    void setHiddenList(const QStringList &v) { setHidden(QSet<QString>(v.begin(), v.end())); }
    void setHotkey(bool v);
    void setFollowMouse(bool v);
    void setHoverDelay(double v);
    void setShowClock(bool v);
    void setClipboardOn(bool v);
    void setGlass(bool v);
    void setBadges(bool v);
    void setDevices(bool v);
    void setRealWave(bool v);
    void setMusicWings(bool v);
    void setExtraWidth(double v);
    void setExtraHeight(double v);
    void setOrder(const QStringList &v);

    /// The tabs the tab bar, the keys and the swipes walk: the available tabs in the user's
    /// order, without the hidden ones.
    [[nodiscard]] QList<Tab> shownTabs() const;
    [[nodiscard]] QStringList shownTabNames() const;
    /// Moves a tab to another tab's place and stores the order; hidden and unavailable tabs
    /// keep their places.
    void moveTab(Tab moved, Tab target);
    Q_INVOKABLE void moveTab(const QString &moved, const QString &target);

    /// Reads every setting again from the settings file (the values are otherwise read once).
    void reload();

Q_SIGNALS:
    void paletteChanged();
    void languageChanged();
    void hiddenChanged();
    void hotkeyChanged();
    void followMouseChanged();
    void hoverDelayChanged();
    void showClockChanged();
    void clipboardOnChanged();
    void glassChanged();
    void badgesChanged();
    void devicesChanged();
    void realWaveChanged();
    void musicWingsChanged();
    void extraWidthChanged();
    void extraHeightChanged();
    void orderChanged();
    /// The shown tabs may have changed (order, hidden set).
    void tabsChanged();

private:
    Prefs();
    void write(const QString &key, const QVariant &value);

    std::unique_ptr<QSettings> m_d;
    QString m_palette;
    QString m_language;
    QSet<QString> m_hidden;
    bool m_hotkey = true;
    bool m_followMouse = true;
    double m_hoverDelay = 0.18;
    bool m_showClock = true;
    bool m_clipboardOn = false;
    bool m_glass = true;
    bool m_badges = true;
    bool m_devices = false;
    bool m_realWave = false;
    bool m_musicWings = true;
    double m_extraWidth = 0;
    double m_extraHeight = 0;
    QStringList m_order;
};

} // namespace velmorix
