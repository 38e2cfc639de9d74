#pragma once
// The shared instances: every service with one instance for the whole run defines it with
// VELMORIX_SHARED_INSTANCE(Type) in its .cpp file, after declaring
//     static Type &instance();
//     static Type *create(QQmlEngine *, QJSEngine *);
// The instance is made on first use and never destroyed (it outlives every view that observes
// it); QML gets it with C++ ownership.

#include <QtQml/QJSEngine>

#define VELMORIX_SHARED_INSTANCE(Type)                                                                                 \
    Type &Type::instance() {                                                                                           \
        static Type *shared = new Type;                                                                                \
        return *shared;                                                                                                \
    }                                                                                                                  \
    Type *Type::create(QQmlEngine *, QJSEngine *) {                                                                    \
        QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);                                           \
        return &instance();                                                                                            \
    }
