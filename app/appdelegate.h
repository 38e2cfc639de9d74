#pragma once

#include <QtCore/QObject>
#include <QtCore/QSocketNotifier>
#include <memory>

class QQmlApplicationEngine;

namespace velmorix {

/// The process shell: starts every long-lived service in its fixed order and makes the quit-time
/// saves, also when the session ends or the process is asked to terminate.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QQmlApplicationEngine &engine);
    ~AppDelegate() override;

    /// Runs start-up once; false when another instance already owns the session name.
    bool startUp();
    void saveOnQuit();

private:
    void watchTermination();

    QQmlApplicationEngine &m_engine;
    std::unique_ptr<QSocketNotifier> m_signals;
    bool m_saved = false;
};

} // namespace velmorix
