#pragma once
// The answerers of the assistant: the model on this computer and three web services reached with
// the user's own key. Their fixed names, colours and model tables, the per-brain settings and the
// record of one turn of the conversation.

#include "app/core/rawvalue.h"
#include "app/core/setting.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>

namespace velmorix {

namespace brains {
Q_NAMESPACE

/// The providers that can answer the assistant, in the order menus list them. The raw value of
/// each is its name ("apple", "claude", "gpt", "gemini"); "apple" is the model on this computer.
enum class Brain { apple, claude, gpt, gemini };
Q_ENUM_NS(Brain)

} // namespace brains

using brains::Brain;

inline constexpr Brain allBrains[] = {Brain::apple, Brain::claude, Brain::gpt, Brain::gemini};
inline constexpr Brain webBrains[] = {Brain::claude, Brain::gpt, Brain::gemini};

/// One row of a brain's model menu: the id sent to the service and the label shown.
struct BrainModel {
    QString id;
    QString name;
    bool operator==(const BrainModel &) const = default;
};

/// One turn of the conversation: the user's words (`mine`) or an answer.
struct Turn {
    Q_GADGET
    QML_VALUE_TYPE(assistantTurn)
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(bool mine MEMBER mine)
    Q_PROPERTY(QString text MEMBER text)
public:
    QUuid id;
    bool mine = false;
    QString text;
    [[nodiscard]] QString idText() const { return id.toString(QUuid::WithoutBraces); }
    bool operator==(const Turn &) const = default;
};

/// The brain whose raw value is exactly this text (case-sensitive).
[[nodiscard]] inline std::optional<Brain> brainCase(const QString &raw) { return fromRaw<Brain>(raw); }
/// The short name of menus, rows and refusal texts.
[[nodiscard]] QString brainTitle(Brain brain);
/// The maker's name of consent and error texts.
[[nodiscard]] QString brainVendor(Brain brain);
/// The symbol drawn on the brain's tile.
[[nodiscard]] QString brainSymbol(Brain brain);
/// The brain's two colours, the lighter first.
[[nodiscard]] std::pair<QColor, QColor> brainTints(Brain brain);
/// The brain's models in menu order; the first is the default. Empty for the local brain.
[[nodiscard]] const QList<BrainModel> &brainModels(Brain brain);
/// The model to ask: the stored choice when it is one of the table's ids, else the first row's
/// (the empty text for the local brain).
[[nodiscard]] QString chosenModel(Brain brain);
/// The user agreed that text goes to this brain's service.
[[nodiscard]] bool hasConsent(Brain brain);
[[nodiscard]] inline bool isWeb(Brain brain) { return brain != Brain::apple; }

/// Why a typed API key cannot be kept, or the empty text when it can: it goes verbatim into a
/// request header, so line breaks, other control characters, non-ASCII letters and very long
/// texts are refused.
[[nodiscard]] QString keyRefusal(const QString &key);
inline constexpr qsizetype maxKeyLength = 1024;

/// Where the web brains' keys are kept in the desktop's keyring: this service, the brain's raw
/// value as account.
inline const QString keyService = QStringLiteral("Velmorix API");

namespace assistantSettings {
/// The chosen brain's raw value.
inline const Setting<QString> brain{QStringLiteral("brain")};
inline const Setting<bool> silent{QStringLiteral("assistantSilent"), false};
/// "consent.<brain>" and "model.<brain>", one of each per brain.
inline const Setting<bool> consent{QStringLiteral("consent"), false};
inline const Setting<QString> model{QStringLiteral("model")};
/// The local model server: its port on 127.0.0.1 and the model to name (the server's first when
/// empty).
inline const Setting<double> localModelPort{QStringLiteral("localModelPort"), 11434, 1, 65535, true};
inline const Setting<QString> localModel{QStringLiteral("localModel")};
} // namespace assistantSettings

} // namespace velmorix
