#include "app/settingswindow.h"

#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtQuickWidgets/QQuickWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {
// The settings pages' root view, once the settings module provides it.
constexpr auto kSettingsView = "qrc:/qt/qml/Velmorix/Settings/SettingsView.qml";
} // namespace

SettingsWindow::SettingsWindow(QQmlEngine &engine)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(u"settingsWindow"_s);
    setFixedSize(480, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString view = QString::fromLatin1(kSettingsView);
    if (QFile::exists(view.mid(3))) {
        auto *page = new QQuickWidget(&engine, this);
        page->setResizeMode(QQuickWidget::SizeRootObjectToView);
        page->setSource(QUrl(view));
        layout->addWidget(page);
    } else {
        auto *page = new QLabel(u"Velmorix %1"_s.arg(QCoreApplication::applicationVersion()), this);
        page->setAlignment(Qt::AlignCenter);
        page->setTextFormat(Qt::PlainText);
        layout->addWidget(page);
    }
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace velmorix
