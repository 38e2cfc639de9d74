#pragma once
// One list model for every list of records the views show: its roles are the record gadget's
// properties, and its rows are kept by the record's key, so a record that changes or moves keeps
// its row (and its delegate, and the delegate's hover) instead of the list being laid out anew.

#include <QtCore/QAbstractListModel>
#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QMetaProperty>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <utility>

namespace velmorix {

/// What every `RecordList` shares, whatever its record: the roles, `count`, and the way a
/// whole new list is brought about row by row.
class RecordListBase : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    [[nodiscard]] int count() const { return rowCount(); }
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    /// The record's property of that role; an enumeration reads as its number.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;

Q_SIGNALS:
    void countChanged();

protected:
    RecordListBase(const QMetaObject &gadget, QObject *parent);
    /// The stored record of this row, as the gadget its properties are read from.
    [[nodiscard]] virtual const void *gadget(int row) const = 0;

    // What `arrange` asks of the storage (the model's signals are sent around them).
    virtual void takeStored(int row) = 0;
    virtual void moveStored(int from, int to) = 0;
    virtual void insertStored(int row, qsizetype wanted) = 0;
    /// Replaces the row by the wanted record; false when they are equal.
    virtual bool replaceStored(int row, qsizetype wanted) = 0;

    /// Brings rows keyed `have` to the keys `want` in that order: the rows no longer wanted are
    /// removed, the fewest rows are moved (those off the longest run already in order), the
    /// new ones are inserted, and a kept row whose record changed announces it in place.
    void arrange(const QStringList &have, const QStringList &want);
    /// Every role of the row changed.
    void rowChanged(int row);
    /// `count` changed if the number of rows is no longer `before`.
    void countFrom(int before);

private:
    const QMetaObject &m_gadget;
};

/// A list model of records of the gadget `T`, keyed by its `id` property or by a key given.
template <class T>
class RecordList : public RecordListBase {
public:
    using Key = std::function<QString(const T &)>;

    explicit RecordList(Key key = idOf, QObject *parent = nullptr)
        : RecordListBase(T::staticMetaObject, parent), m_key(std::move(key)) {}

    /// A record's `id` property, as text.
    static QString idOf(const T &record) {
        static const QMetaProperty id = T::staticMetaObject.property(T::staticMetaObject.indexOfProperty("id"));
        return id.readOnGadget(&record).toString();
    }

    [[nodiscard]] const QList<T> &items() const { return m_items; }
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(m_items.size());
    }

    /// Changes the row with the record's key in place, or appends the record.
    void upsert(const T &record) {
        const QString key = m_key(record);
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (m_key(m_items[i]) != key)
                continue;
            if (!(m_items[i] == record)) {
                m_items[i] = record;
                rowChanged(int(i));
            }
            return;
        }
        const int before = count();
        beginInsertRows({}, before, before);
        m_items << record;
        endInsertRows();
        countFrom(before);
    }

    /// Removes the row with this key; false when there is none.
    bool remove(const QString &key) {
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (m_key(m_items[i]) != key)
                continue;
            const int before = count();
            beginRemoveRows({}, int(i), int(i));
            m_items.removeAt(i);
            endRemoveRows();
            countFrom(before);
            return true;
        }
        return false;
    }

    /// Brings the rows to these records in this order (see `arrange`).
    void assign(const QList<T> &records) {
        QStringList have, want;
        have.reserve(m_items.size());
        want.reserve(records.size());
        for (const T &r : m_items)
            have << m_key(r);
        for (const T &r : records)
            want << m_key(r);
        m_wanted = &records;
        arrange(have, want);
        m_wanted = nullptr;
    }

protected:
    [[nodiscard]] const void *gadget(int row) const override { return &m_items[row]; }
    void takeStored(int row) override { m_items.removeAt(row); }
    void moveStored(int from, int to) override { m_items.move(from, to); }
    void insertStored(int row, qsizetype wanted) override { m_items.insert(row, (*m_wanted)[wanted]); }
    bool replaceStored(int row, qsizetype wanted) override {
        if (m_items[row] == (*m_wanted)[wanted])
            return false;
        m_items[row] = (*m_wanted)[wanted];
        return true;
    }

private:
    Key m_key;
    QList<T> m_items;
    const QList<T> *m_wanted = nullptr; // the records `assign` brings about, while it runs
};

} // namespace velmorix
