#pragma once
// A window for a view test: it shows a component written in the test, with the app's QML modules
// importable, finds its items by objectName, clicks them in the middle as the user would and,
// when VELMORIX_SHOTS names a folder, keeps a picture of it for whoever looks at the views.

#include <QtCore/QString>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QTest>
#include <memory>

namespace velmorix::test {

/// The item named `name` at or below `root`; with `visibleOnly`, the first one that shows.
inline QQuickItem *findItem(QQuickItem *root, const QString &name, bool visibleOnly) {
    if (!root || (visibleOnly && !root->isVisible()))
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name, visibleOnly))
            return found;
    return nullptr;
}

/// Every shown item named `name` at or below `root`, in the order of the item tree.
inline QList<QQuickItem *> findAll(QQuickItem *root, const QString &name) {
    QList<QQuickItem *> out;
    if (!root || !root->isVisible())
        return out;
    if (root->objectName() == name)
        out << root;
    for (QQuickItem *child : root->childItems())
        out << findAll(child, name);
    return out;
}

/// Whether some shown item at or below `root` (a tooltip's too) has the text `text`.
inline bool showsText(QQuickItem *root, const QString &text) {
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->property("text").toString() == text || showsText(child, text))
            return true;
    }
    return false;
}

class ViewHost {
public:
    /// Builds `qml` in a new window and shows it: its root item, or null with the reason in
    /// `error()` (the component's errors, or a window that never showed).
    QQuickItem *show(const QByteArray &qml) {
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(m_view->engine());
        component.setData(qml, {});
        auto *root = qobject_cast<QQuickItem *>(component.create());
        if (!root) {
            m_error = component.errorString();
            return nullptr;
        }
        m_view->setContent({}, &component, root);
        m_view->show();
        if (!QTest::qWaitForWindowExposed(m_view.get())) {
            m_error = QStringLiteral("the window did not show");
            return nullptr;
        }
        return root;
    }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QQuickView *view() const { return m_view.get(); }
    [[nodiscard]] QQuickItem *root() const { return m_view ? m_view->rootObject() : nullptr; }
    /// Closes the window and forgets the view.
    void reset() { m_view.reset(); }

    /// The middle of `item` in the window.
    [[nodiscard]] static QPoint centre(QQuickItem *item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    /// A left click in the middle of `item`; false when there is none.
    bool click(QQuickItem *item) {
        if (!item)
            return false;
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre(item));
        return true;
    }
    /// The pointer moved onto the middle of `item` (a first move one point aside, so that the
    /// view sees the pointer arrive).
    bool hover(QQuickItem *item) {
        if (!item)
            return false;
        QTest::mouseMove(m_view.get(), centre(item) + QPoint(1, 0));
        QTest::mouseMove(m_view.get(), centre(item));
        return true;
    }
    /// A picture of the window as `name`.png, when VELMORIX_SHOTS names a folder.
    void shot(const QString &name) {
        const QString dir = qEnvironmentVariable("VELMORIX_SHOTS");
        if (dir.isEmpty() || !m_view)
            return;
        QTest::qWait(400); // let the fades finish: the picture is for a person, no rule waits on it
        m_view->grabWindow().save(dir + u'/' + name + QStringLiteral(".png"));
    }

private:
    std::unique_ptr<QQuickView> m_view;
    QString m_error;
};

} // namespace velmorix::test
