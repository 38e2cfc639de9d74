#pragma once
// The one settings window: created on first use, kept for the life of the process.

#include <QtWidgets/QWidget>

class QQmlEngine;
class QQuickItem;
class QQuickWidget;

namespace velmorix {

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    /// 480 by 560, a title bar with a close button only, centred on the primary screen, holding
    /// the settings form.
    explicit SettingsWindow(QQmlEngine &engine);
    /// The form's root item (none when its view could not be loaded).
    [[nodiscard]] QQuickItem *form() const;

private:
    QQuickWidget *m_form = nullptr;
};

} // namespace velmorix
