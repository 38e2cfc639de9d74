#pragma once
// The shape every shared service has: one instance made on first use and never destroyed, and
// the factory QML calls for a QML_SINGLETON, which hands out that same instance under C++
// ownership so the engine never deletes it.

#include "app/core/resets.h"

#include <QtQml/QJSEngine>

class QQmlEngine;

/// Declares `static T &instance()` and `static T *create(QQmlEngine *, QJSEngine *)` in a class
/// whose default constructor is private. Leaves the access at private. A public `resetState()`
/// is registered as the object's reset (app/core/resets.h).
#define VELMORIX_SINGLETON(T)                                                                                          \
public:                                                                                                                \
    static T &instance() {                                                                                             \
        static T *shared = [] {                                                                                        \
            T *made = new T;                                                                                           \
            ::velmorix::adoptReset(made);                                                                              \
            return made;                                                                                               \
        }();                                                                                                           \
        return *shared;                                                                                                \
    }                                                                                                                  \
    static T *create(QQmlEngine *, QJSEngine *) {                                                                      \
        QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);                                           \
        return &instance();                                                                                            \
    }                                                                                                                  \
                                                                                                                       \
private:
