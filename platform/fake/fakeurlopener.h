#pragma once
// Records the addresses it is asked to open.

#include "platform/urlopener.h"

#include <QtCore/QList>

namespace velmorix::platform {

class FakeUrlOpener final : public UrlOpener {
public:
    void open(const QUrl &url) override { opened << url; }
    void reset() { opened.clear(); }
    QList<QUrl> opened;
};

/// The fake opener of the installed fakes.
inline FakeUrlOpener &fakeUrlOpener() { return static_cast<FakeUrlOpener &>(urlOpener()); }

} // namespace velmorix::platform
