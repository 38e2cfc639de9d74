#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSocketNotifier>
#include <QtCore/QStringList>
#include <memory>

class QQmlEngine;
class QMenu;
class QSystemTrayIcon;

namespace velmorix {

class MainMenu;
class ServiceProvider;
class SettingsWindow;
namespace platform {
class Timer;
}

/// The process shell: starts every long-lived service in its fixed order, owns the status item
/// with its menu and the settings window, and makes the quit-time saves, also when the session
/// ends or the process is asked to terminate.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QQmlEngine &engine);
    ~AppDelegate() override;

    /// Runs start-up once. False when another Velmorix already runs in this session: it was
    /// asked to open the island, and this process is to end.
    bool startUp();
    /// The steps start-up ran, in order, by the name of what each starts.
    [[nodiscard]] const QStringList &startupSteps() const { return m_steps; }
    /// The first launch's welcome notice waits to be shown.
    [[nodiscard]] bool welcomeScheduled() const;

    /// Opens the island with keyboard focus (a second launch, the status menu's first row).
    void reopen();
    /// Idle assistant: opens the island on "assistant" with focus and listens; otherwise asks
    /// what was heard or stops.
    static void toggleListening();
    /// Shows the one settings window, re-titled in the current language.
    void showSettings();
    void checkForUpdates();
    /// Writes the notes, and the health days while the reminders are on; once per quit.
    void saveOnQuit();

    /// Rebuilds the status menu in the current language.
    void fillStatusMenu();
    [[nodiscard]] QMenu *statusMenu() const { return m_statusMenu.get(); }
    /// The status item; none until the desktop has a tray to show it in.
    [[nodiscard]] QSystemTrayIcon *statusItem() const { return m_item.get(); }
    [[nodiscard]] MainMenu *mainMenu() const { return m_mainMenu.get(); }
    [[nodiscard]] SettingsWindow *settingsWindow() const { return m_settings.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool claimSession();
    /// Makes the status item with its menu once a tray is there, and shows it again to a tray
    /// that has come back.
    void showStatusItem();
    void step(const QString &name) { m_steps.push_back(name); }
    void showWelcome();
    void writeQuitSaves();
    void watchTermination();

    QQmlEngine &m_engine;
    std::unique_ptr<ServiceProvider> m_services;
    std::unique_ptr<QMenu> m_statusMenu; // outlives the item it is attached to
    std::unique_ptr<QSystemTrayIcon> m_item;
    std::unique_ptr<MainMenu> m_mainMenu;
    std::unique_ptr<SettingsWindow> m_settings;
    std::unique_ptr<QSocketNotifier> m_signals;
    QPointer<platform::Timer> m_welcome;
    QObject *m_application = nullptr; // exported on the session bus
    QStringList m_steps;
    bool m_ownsName = false;
    bool m_saved = false;
};

} // namespace velmorix
