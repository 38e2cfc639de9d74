// What the assistant's view tests script: the fake recogniser and the keyring.
#include "app/core/prefs.h"
#include "app/core/resets.h"
#include "assistant/assistant.h"
#include "platform/fake/fakeplatform.h"

#include <QtQml/QQmlEngine>

using namespace velmorix;
using namespace velmorix::platform;
using namespace Qt::StringLiterals;

namespace {

class AssistantFixture : public QObject {
    Q_OBJECT
public:
    /// The local brain, nothing said, English texts; the local server is nowhere.
    Q_INVOKABLE void reset() {
        fake().reset();
        openSettingsFile()->clear();
        assistantSettings::localModelPort.write(9);
        resetShared();
        Prefs::instance().setLanguage(u"en"_s);
    }
    /// The recogniser reports the transcript so far, and a buffer's loudness.
    Q_INVOKABLE void hear(const QString &text) { fake().listener.hear(text); }
    Q_INVOKABLE void sound(double rms) { fake().listener.sound(rms); }
    Q_INVOKABLE bool listening() const { return fake().listener.running; }
    /// What the keyring holds for a brain.
    Q_INVOKABLE QString storedKey(const QString &brain) const {
        return fake().keyring.items[{keyService, brain}];
    }
};

void registerFixture() {
    qmlRegisterSingletonType<AssistantFixture>(
        "Velmorix.AssistantTest", 1, 0, "Fixture",
        [](QQmlEngine *, QJSEngine *) -> QObject * { return new AssistantFixture; });
}
Q_CONSTRUCTOR_FUNCTION(registerFixture)

} // namespace

#include "assistantfixture.moc"
