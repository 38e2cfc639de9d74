// What the settings form's tests script: the settings file as the form leaves it, settings
// written behind the form's back, an agent's folder to connect, and whether the hook server
// listens; the QML singleton Fixture of the module Velmorix.SettingsTest.
#include "agents/Agents/agenthub.h"
#include "app/composition.h"
#include "app/core/language.h"
#include "app/core/prefs.h"
#include "app/core/resets.h"
#include "platform/fake/fakeplatform.h"
#include "settings/Settings/loginitem.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

using namespace velmorix;
using namespace velmorix::platform;
using namespace Qt::StringLiterals;

namespace {

class Fixture : public QObject {
    Q_OBJECT
public:
    Fixture() { composeIsland(); }
    /// Default settings, an empty settings file, no login item, no agent linked, English.
    Q_INVOKABLE void reset() {
        fake().reset();
        QFile::remove(loginitem::path());
        QDir(QDir::homePath() + u"/.claude"_s).removeRecursively();
        resetShared();
        Prefs::instance().setLanguage(u"en"_s);
        Language::instance().apply();
        openSettingsFile()->clear();
    }
    /// The value under `key` in the settings file as text; "(absent)" for none.
    Q_INVOKABLE QString stored(const QString &key) const {
        const QVariant v = openSettingsFile()->value(key);
        if (!v.isValid())
            return u"(absent)"_s;
        if (v.typeId() == QMetaType::QStringList || v.typeId() == QMetaType::QVariantList)
            return v.toStringList().join(u',');
        return v.toString();
    }
    /// Writes a line into the settings file by hand, as a user or an old version would, and has
    /// the settings read again.
    Q_INVOKABLE void storeRaw(const QString &key, const QString &value) {
        auto file = openSettingsFile();
        const QString path = file->fileName();
        file.reset();
        QByteArray text = test::readFile(path);
        if (!text.contains("[General]"))
            text.prepend("[General]\n");
        text += key.toUtf8() + '=' + value.toUtf8() + '\n';
        test::writeFile(path, text);
        Prefs::instance().reload();
    }
    Q_INVOKABLE QString settingsBytes() const {
        return QString::fromUtf8(test::readFile(openSettingsFile()->fileName()));
    }
    Q_INVOKABLE bool loginEntryExists() const { return QFile::exists(loginitem::path()); }
    /// A claude folder with a settings file of the user's, chosen when the folder is asked for.
    Q_INVOKABLE void offerClaudeFolder() {
        const QString folder = QDir::homePath() + u"/.claude"_s;
        test::writeFile(folder + u"/settings.json"_s, R"({"model": "opus"})"_ba);
        fake().folderPicker.answer = folder;
    }
    Q_INVOKABLE QString claudeSettings() const {
        return QString::fromUtf8(test::readFile(QDir::homePath() + u"/.claude/settings.json"_s));
    }
    Q_INVOKABLE QString hubError() const { return AgentHub::instance().errorText(); }
    Q_INVOKABLE bool listening() const { return AgentHub::instance().server().listening(); }
    /// The form's window has the keyboard (key clicks go to its focus item).
    Q_INVOKABLE void activate(QQuickItem *item) {
        if (item && item->window())
            item->window()->requestActivate();
    }
};

void registerFixture() {
    qmlRegisterSingletonType<Fixture>("Velmorix.SettingsTest", 1, 0, "Fixture",
                                      [](QQmlEngine *, QJSEngine *) -> QObject * { return new Fixture; });
}
Q_CONSTRUCTOR_FUNCTION(registerFixture)

} // namespace

#include "settingsfixture.moc"
