/*
 * Puts a QML form into a fixed-size native window; the form shares the caller's engine, which must
 * outlive the window.
 */
#include "app/settingswindow.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuickWidgets/QQuickWidget>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace velmorix {

SettingsWindow::SettingsWindow(QQmlEngine &engine)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(u"settingsWindow"_s);
    setFixedSize(480, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    engine.addImportPath(u"qrc:/qt/qml"_s); // where the form's modules are; 6.4 does not look there
    m_form = new QQuickWidget(&engine, this);
    m_form->setObjectName(u"settingsForm"_s);
    m_form->setResizeMode(QQuickWidget::SizeRootObjectToView);
    m_form->setClearColor(QColor(0x1c, 0x1c, 0x1e)); // the form's own background, before it draws
    m_form->setFocusPolicy(Qt::StrongFocus);
    // Loaded after the import path and resize mode are set, since the imports are resolved here.
    m_form->setSource(QUrl(u"qrc:/qt/qml/Velmorix/Settings/SettingsView.qml"_s));
    layout->addWidget(m_form);
    setFocusProxy(m_form);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // QRect centres count whole pixels: on a free area of 1920 by 1040 at the origin the
        // centre is (959, 519), which puts the window's corner at (720, 240).
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QQuickItem *SettingsWindow::form() const { return m_form->rootObject(); }

} // namespace velmorix
