#pragma once
// QML 6.4 reads a list of value types (QList<Gadget>) as undefined; a list of variants holding
// them reads as an array of those value types.

#include <QtCore/QList>
#include <QtCore/QVariant>

namespace velmorix {

template <class T>
QVariantList variantList(const QList<T> &list) {
    QVariantList out;
    out.reserve(list.size());
    for (const T &item : list)
        out << QVariant::fromValue(item);
    return out;
}

} // namespace velmorix
