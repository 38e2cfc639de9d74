#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QSocketNotifier>
#include <memory>

struct xcb_connection_t;

namespace velmorix::platform {

/// Whether a screen's manager selection (`PREFIXn`, such as `_NET_WM_CM_S0`) has an owner,
/// followed through XFixes' selection notices on a connection of its own: a new owner, the owner's
/// window destroyed and the owner's client gone are each seen at once, without polling.
class X11SelectionOwner final : public QObject {
    Q_OBJECT
public:
    explicit X11SelectionOwner(QByteArray prefix);
    ~X11SelectionOwner() override;
    /// Starts following the default screen's selection; false where there is no X server with
    /// XFixes. The first answer comes through `changed`.
    bool watch();
    [[nodiscard]] bool owned() const { return m_owned; }

Q_SIGNALS:
    void changed(bool owned);

private:
    void readEvents();
    void set(bool owned);

    QByteArray m_prefix;
    bool m_owned = false;
    xcb_connection_t *m_c = nullptr;
    quint32 m_selection = 0;
    quint8 m_fixesEvent = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace velmorix::platform
