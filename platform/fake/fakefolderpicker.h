#pragma once
#include "platform/folderpicker.h"

#include <QtCore/QList>

namespace velmorix::platform {

/// Answers every dialog with the scripted folder (none: the user cancels) and keeps the requests.
class FakeFolderPicker final : public FolderPicker {
public:
    [[nodiscard]] std::optional<QString> pick(const Request &request) override {
        requests.append(request);
        return answer;
    }
    void reset() {
        answer.reset();
        requests.clear();
    }
    std::optional<QString> answer;
    QList<Request> requests;
};

} // namespace velmorix::platform
