#pragma once
// The saved prompts of the code tab. (Least shape: the record and the built-in list's place; the
// prompts issue fills both.)

#include "singleton.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

struct Prompt {
    QUuid id;
    QString text;
    bool operator==(const Prompt &) const = default;
};

class PromptStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VELMORIX_SINGLETON(PromptStore)
public:
    /// The built-in prompts in the current language, each with a fresh id. (Empty for now.)
    [[nodiscard]] QList<Prompt> defaults() const { return {}; }

private:
    PromptStore() = default;
};

} // namespace velmorix
