#pragma once

#include "app/core/singleton.h"

#include "app/core/tab.h"

#include "app/core/setting.h"

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <type_traits>

class QQmlEngine;
class QJSEngine;

namespace velmorix {

/// The island shell's plain settings, one line each: type, name, setter, then the declaration
/// (key, default and, for a number held to a range, its bounds). Each becomes a declaration in
/// prefs::, and a member with its getter, setter and <name>Changed signal on Prefs; only the
/// Q_PROPERTY through which QML reads it is written out by hand.
#define VELMORIX_PREFS(X)                                                                                              \
    X(QString, palette, setPalette, ({"palette", QStringLiteral("black")}))                                            \
    X(QString, language, setLanguage, ({"language", QStringLiteral("system")}))                                        \
    X(bool, hotkey, setHotkey, ({"hotkey", true}))                                                                     \
    X(bool, followMouse, setFollowMouse, ({"followMouse", true}))                                                      \
    X(double, hoverDelay, setHoverDelay, ({"hoverDelay", 0.18}))                                                       \
    X(bool, showClock, setShowClock, ({"showClock", true}))                                                            \
    X(bool, clipboardOn, setClipboardOn, ({"clipboardOn", false}))                                                     \
    X(bool, glass, setGlass, ({"glass", true}))                                                                        \
    X(bool, badges, setBadges, ({"badges", true}))                                                                     \
    X(bool, devices, setDevices, ({"devices", false}))                                                                 \
    X(bool, realWave, setRealWave, ({"realWave", false}))                                                              \
    X(bool, musicWings, setMusicWings, ({"musicWings", true}))                                                         \
    X(double, extraWidth, setExtraWidth, (ranged("extraWidth", 0, -20, 60)))                                           \
    X(double, extraHeight, setExtraHeight, (ranged("extraHeight", 0, -6, 16)))

namespace prefs {
/// How a setter takes its value: numbers and flags by value, the rest by reference.
template <typename T>
using In = std::conditional_t<std::is_arithmetic_v<T>, T, const T &>;
#define VELMORIX_PREF_DECLARE(Type, name, setter, declaration)                                                         \
    inline const Setting<Type> name = Setting<Type> declaration;
VELMORIX_PREFS(VELMORIX_PREF_DECLARE)
#undef VELMORIX_PREF_DECLARE
/// The tabs the user hid, stored as a list in no particular order.
inline const Setting<QStringList> hiddenTabs{"hiddenTabs"};
/// The user's order of tabs; names it does not know stay until a move.
inline const Setting<QStringList> tabOrder{"tabOrder"};
} // namespace prefs

/// The island shell's settings: the values declared above, read once from the settings file and written back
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
    /// Back to the state it had when made.
    void resetState();

public:
#define VELMORIX_PREF_GETTER(Type, name, setter, declaration)                                                          \
    [[nodiscard]] Type name() const { return m_##name; }
    VELMORIX_PREFS(VELMORIX_PREF_GETTER)
#undef VELMORIX_PREF_GETTER
    [[nodiscard]] QSet<QString> hidden() const { return m_hidden; }
    [[nodiscard]] QStringList hiddenList() const;
    [[nodiscard]] QStringList order() const { return m_order; }

#define VELMORIX_PREF_SETTER(Type, name, setter, declaration) void setter(prefs::In<Type> v);
    VELMORIX_PREFS(VELMORIX_PREF_SETTER)
#undef VELMORIX_PREF_SETTER
    void setHidden(const QSet<QString> &v);
    void setHiddenList(const QStringList &v) { setHidden(QSet<QString>(v.begin(), v.end())); }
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
#define VELMORIX_PREF_SIGNAL(Type, name, setter, declaration) void name##Changed();
    VELMORIX_PREFS(VELMORIX_PREF_SIGNAL)
#undef VELMORIX_PREF_SIGNAL
    void hiddenChanged();
    void orderChanged();
    /// The shown tabs may have changed (order, hidden set).
    void tabsChanged();

private:
    Prefs();
    template <typename T>
    bool assign(T &member, const Setting<T> &setting, const T &v);

    std::unique_ptr<QSettings> m_d;
#define VELMORIX_PREF_MEMBER(Type, name, setter, declaration) Type m_##name = prefs::name.fallback;
    VELMORIX_PREFS(VELMORIX_PREF_MEMBER)
#undef VELMORIX_PREF_MEMBER
    QSet<QString> m_hidden;
    QStringList m_order;
};

} // namespace velmorix
