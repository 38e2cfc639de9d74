#pragma once
// The shape every shared service has: one instance made on first use and never destroyed, and
// the factory QML calls for a QML_SINGLETON, which hands out that same instance under C++
// ownership so the engine never deletes it.

#include <QtQml/QJSEngine>

class QQmlEngine;

/// Declares `static T &instance()` and `static T *create(QQmlEngine *, QJSEngine *)` in a class
/// whose default constructor is private. Leaves the access at private.
#define VELMORIX_SINGLETON(T)                                                                                          \
public:                                                                                                                \
    static T &instance() {                                                                                             \
        static T *shared = new T;                                                                                      \
        return *shared;                                                                                                \
    }                                                                                                                  \
    static T *create(QQmlEngine *, QJSEngine *) {                                                                      \
        QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);                                           \
        return &instance();                                                                                            \
    }                                                                                                                  \
                                                                                                                       \
private:
