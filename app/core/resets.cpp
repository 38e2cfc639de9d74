#include "app/core/resets.h"

#include <QtCore/QList>

namespace velmorix {

namespace {
QList<std::function<void()>> &resets() {
    static QList<std::function<void()>> list;
    return list;
}
} // namespace

void registerReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void resetShared() {
    // A reset may make another shared object: it is reset in this run too.
    for (qsizetype i = 0; i < resets().size(); ++i)
        resets()[i]();
}

} // namespace velmorix
