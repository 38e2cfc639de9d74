#pragma once
// The answer to the desktop's "add to shelf" entry; made with the application delegate, which
// installs it at start-up.
// stand-in: the desktop's "add to shelf" entry; offers nothing to the desktop.

#include <QtCore/QObject>

namespace velmorix {

class ServiceProvider : public QObject {
    Q_OBJECT
public:
    explicit ServiceProvider(QObject *parent = nullptr) : QObject(parent) {}
};

} // namespace velmorix
