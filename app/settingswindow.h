#pragma once
// The one settings window: created on first use, kept for the life of the process.

#include <QtWidgets/QWidget>

class QQmlEngine;

namespace velmorix {

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    /// 480 by 560, a title bar with a close button only, centred on the primary screen.
    explicit SettingsWindow(QQmlEngine &engine);
};

} // namespace velmorix
