#pragma once
// The pointer of the whole X11 desktop: XInput2 raw motion and button events on the root window
// (they need no grab and cost nothing while the pointer rests), with one position per batch of
// events; and file drags, told by XFixes whenever a drag source takes the XdndSelection (its
// types come from its XdndTypeList, or, for a source of three types or fewer that lists none, by
// asking the selection for its TARGETS). A connection of its own, so that nothing here disturbs
// Qt's.

#include "platform/pointer.h"

#include <QtCore/QSocketNotifier>
#include <memory>

struct xcb_connection_t;

namespace velmorix::platform {

class X11Pointer final : public Pointer {
public:
    X11Pointer();
    ~X11Pointer() override;
    bool start() override;
    [[nodiscard]] QPointF location() const override;

    [[nodiscard]] int changeCount() const { return m_changeCount; }
    [[nodiscard]] bool dragHasFiles() const;

private:
    void readEvents();
    void drainLater() const;
    /// Reads the answer to a TARGETS request and records whether it offers files.
    void takeTargets(quint32 property, int drag);
    [[nodiscard]] bool connectDisplay();
    [[nodiscard]] bool ownWindowAt(const QPointF &at) const;

    xcb_connection_t *m_c = nullptr;
    quint32 m_root = 0;
    quint8 m_xiOpcode = 0;
    quint8 m_fixesEvent = 0;
    quint32 m_xdndSelection = 0;
    quint32 m_xdndTypeList = 0;
    quint32 m_uriList = 0;
    quint32 m_targets = 0;
    quint32 m_targetsProperty = 0;
    quint32 m_requestor = 0; // an unmapped window that receives TARGETS answers
    int m_changeCount = 0;
    mutable int m_filesKnownFor = -1;   // the drag whose types were read
    mutable int m_targetsAskedFor = -1; // the drag whose TARGETS were asked for
    mutable bool m_files = false;
    /// The left button is down (from the raw events: a press before start() is not known).
    bool m_leftHeld = false;
    bool m_started = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

/// The drag source as the X11 pointer sees it.
class X11Drags final : public Drags {
public:
    explicit X11Drags(const X11Pointer &pointer) : m_pointer(pointer) {}
    [[nodiscard]] int changeCount() const override { return m_pointer.changeCount(); }
    [[nodiscard]] bool hasFiles() const override { return m_pointer.dragHasFiles(); }

private:
    const X11Pointer &m_pointer;
};

} // namespace velmorix::platform
