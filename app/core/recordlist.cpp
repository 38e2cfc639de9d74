#include "app/core/recordlist.h"

#include <QtCore/QHash>
#include <QtCore/QMetaProperty>
#include <algorithm>

namespace velmorix {

namespace {
constexpr int firstRole = Qt::UserRole + 1;

/// The rows (by index) of the longest run whose places grow: those stay where they are.
QList<bool> longestInOrder(const QList<qsizetype> &place) {
    const qsizetype n = place.size();
    QList<qsizetype> tails; // the row ending the best run of each length
    QList<qsizetype> before;
    before.fill(-1, n);
    for (qsizetype r = 0; r < n; ++r) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), place[r],
                                         [&](qsizetype row, qsizetype p) { return place[row] < p; });
        const qsizetype length = at - tails.begin();
        if (length > 0)
            before[r] = tails[length - 1];
        if (length == tails.size())
            tails << r;
        else
            tails[length] = r;
    }
    QList<bool> stays;
    stays.fill(false, n);
    for (qsizetype r = tails.isEmpty() ? -1 : tails.last(); r >= 0; r = before[r])
        stays[r] = true;
    return stays;
}
} // namespace

RecordListBase::RecordListBase(const QMetaObject &gadget, QObject *parent)
    : QAbstractListModel(parent), m_gadget(gadget) {}

QHash<int, QByteArray> RecordListBase::roleNames() const {
    QHash<int, QByteArray> names;
    for (int p = 0; p < m_gadget.propertyCount(); ++p)
        names.insert(firstRole + p, m_gadget.property(p).name());
    return names;
}

QVariant RecordListBase::data(const QModelIndex &index, int role) const {
    const int p = role - firstRole;
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || p < 0 ||
        p >= m_gadget.propertyCount())
        return {};
    QVariant value = m_gadget.property(p).readOnGadget(gadget(index.row()));
    if (value.metaType().flags().testFlag(QMetaType::IsEnumeration))
        value.convert(QMetaType::fromType<int>());
    return value;
}

void RecordListBase::rowChanged(int row) { Q_EMIT dataChanged(index(row), index(row)); }

void RecordListBase::countFrom(int before) {
    if (count() != before)
        Q_EMIT countChanged();
}

void RecordListBase::arrange(const QStringList &have, const QStringList &want) {
    const int before = count();

    // The place each row goes to: the n-th row of a key takes the n-th place of that key.
    QHash<QString, QList<qsizetype>> places;
    for (qsizetype i = 0; i < want.size(); ++i)
        places[want[i]] << i;
    QList<qsizetype> place;
    place.fill(-1, have.size());
    QHash<QString, qsizetype> taken;
    for (qsizetype r = 0; r < have.size(); ++r) {
        const auto it = places.constFind(have[r]);
        qsizetype &n = taken[have[r]];
        if (it != places.cend() && n < it->size())
            place[r] = (*it)[n++];
    }

    // Rows no longer wanted go first, a run at a time from the end.
    for (qsizetype last = place.size() - 1; last >= 0; --last) {
        if (place[last] >= 0)
            continue;
        qsizetype first = last;
        while (first > 0 && place[first - 1] < 0)
            --first;
        beginRemoveRows({}, int(first), int(last));
        for (qsizetype r = last; r >= first; --r)
            takeStored(int(r));
        place.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }

    // The longest run already in order stays; every other row moves once, in the order of
    // its place, to just after the settled row whose place comes before its own.
    QList<bool> settled = longestInOrder(place);
    QList<qsizetype> moving;
    for (qsizetype r = 0; r < place.size(); ++r)
        if (!settled[r])
            moving << place[r];
    std::sort(moving.begin(), moving.end());
    for (qsizetype p : moving) {
        const qsizetype from = place.indexOf(p);
        qsizetype to = 0;
        for (qsizetype r = 0; r < place.size(); ++r)
            if (settled[r] && place[r] < p)
                to = r + 1;
        if (to != from && to != from + 1) {
            beginMoveRows({}, int(from), int(from), {}, int(to));
            const qsizetype at = to > from ? to - 1 : to;
            moveStored(int(from), int(at));
            place.move(from, at);
            settled.move(from, at);
            endMoveRows();
            settled[at] = true;
        } else {
            settled[from] = true;
        }
    }

    // The kept rows now stand in the wanted order: those whose record changed say so, a run
    // at a time.
    for (qsizetype r = 0; r < place.size();) {
        if (!replaceStored(int(r), place[r])) {
            ++r;
            continue;
        }
        qsizetype last = r;
        while (last + 1 < place.size() && replaceStored(int(last + 1), place[last + 1]))
            ++last;
        Q_EMIT dataChanged(index(int(r)), index(int(last)));
        r = last + 1;
    }

    // Then the new records fill the places left open.
    for (qsizetype i = 0; i < want.size();) {
        if (i < place.size() && place[i] == i) {
            ++i;
            continue;
        }
        const qsizetype end = i < place.size() ? place[i] : want.size();
        beginInsertRows({}, int(i), int(end - 1));
        for (qsizetype p = i; p < end; ++p) {
            insertStored(int(p), p);
            place.insert(p, p);
        }
        endInsertRows();
        i = end;
    }

    countFrom(before);
}

} // namespace velmorix
