#include "islandviews.h"

#include "assistant/assistant.h"
#include "clipboard/shelfstore.h"
#include "island.h"
#include "islandcontroller.h"
#include "language.h"
#include "organiser/calendarstore.h"
#include "organiser/countdowntimer.h"
#include "platform/accessibility.h"
#include "tab.h"
#include "tools/toolsmodel.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtQml/QJSEngine>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace views {

namespace {
/// A module's view, at its folder's top or in its qml/ folder.
QString resourceUrl(const QString &path) {
    if (QFile::exists(u":"_s + path))
        return u"qrc:"_s + path;
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString nested = path.left(slash) + u"/qml"_s + path.mid(slash);
    return QFile::exists(u":"_s + nested) ? u"qrc:"_s + nested : QString();
}
} // namespace

QString tabViewPath(const QString &tab) {
    // clang-format off
    static const QHash<QString, QString> views{
        {u"home"_s,      u"IslandView/HomeTab"_s},
        {u"code"_s,      u"Code/CodeTab"_s},
        {u"assistant"_s, u"Assistant/AssistantTab"_s},
        {u"music"_s,     u"Media/MusicTab"_s},
        {u"mail"_s,      u"Mail/MailTab"_s},
        {u"search"_s,    u"Tools/SearchTab"_s},
        {u"calendar"_s,  u"Organiser/CalendarTab"_s},
        {u"todo"_s,      u"Organiser/TodoTab"_s},
        {u"notes"_s,     u"Organiser/NotesTab"_s},
        {u"clipboard"_s, u"Clipboard/ClipboardTab"_s},
        {u"shelf"_s,     u"Clipboard/ShelfTab"_s},
        {u"tools"_s,     u"Tools/ToolsTab"_s},
        {u"health"_s,    u"Health/HealthTab"_s},
        {u"system"_s,    u"Media/SystemTab"_s},
    };
    // clang-format on
    auto it = views.constFind(tab);
    return it == views.cend() ? QString() : u"/qt/qml/Velmorix/"_s + *it + u".qml"_s;
}

QString nudgeViewPath() { return u"/qt/qml/Velmorix/Health/NudgeView.qml"_s; }

QList<QUrl> fileUrls(const QList<QUrl> &urls) {
    QList<QUrl> out;
    for (const QUrl &u : urls)
        if (u.isLocalFile())
            out << u;
    return out;
}

} // namespace views

QString IslandViews::tabView(const QString &tab) const {
    const QString path = views::tabViewPath(tab);
    return path.isEmpty() ? QString() : views::resourceUrl(path);
}

QString IslandViews::nudgeView() const { return views::resourceUrl(views::nudgeViewPath()); }

QVariantMap IslandViews::meetingSign(const QDateTime &now) const {
    const auto meeting = CalendarStore::instance().currentMeeting(now);
    const bool link = meeting && meeting->link;
    QString label;
    if (meeting)
        label = meeting->shortLabel(now).value_or(QString());
    return {{u"icon"_s, link ? u"video.fill"_s : u"calendar"_s}, {u"label"_s, label}};
}

QString IslandViews::clockTime(const QDateTime &now) const {
    return appLocale().toString(now.time(), QLocale::ShortFormat);
}

QString IslandViews::clockDate(const QDateTime &now) const { return appLocale().toString(now.date(), u"d MMM"_s); }

QString IslandViews::countdownLabel(const QDateTime &) const { return CountdownTimer::instance().label(); }

namespace {
Brain brainOf(const QString &raw) {
    for (Brain b : {Brain::apple, Brain::claude, Brain::gpt, Brain::gemini})
        if (brainRaw(b) == raw)
            return b;
    return Brain::apple;
}
} // namespace

QString IslandViews::brainSymbol(const QString &brain) const {
    switch (brainOf(brain)) {
    case Brain::claude:
        return u"sun.max.fill"_s;
    case Brain::gpt:
        return u"circle.hexagongrid.fill"_s;
    case Brain::gemini:
        return u"sparkle"_s;
    case Brain::apple:
        break;
    }
    return u"apple.intelligence"_s;
}

QVariantList IslandViews::brainColors(const QString &brain) const {
    const auto [light, dark] = brainTints(brainOf(brain));
    return {light, dark};
}

bool IslandViews::acceptDrop(const QList<QUrl> &urls) {
    const QList<QUrl> files = views::fileUrls(urls);
    if (files.isEmpty())
        return false;
    if (Island::instance().tab() == Tab::tools) {
        ToolsModel::instance().load(files);
        return true;
    }
    ShelfStore::instance().add(files);
    IslandController::instance().open(Tab::shelf);
    return true;
}

Looks::Looks() { connect(&platform::accessibility(), &platform::Accessibility::changed, this, &Looks::changed); }

bool Looks::still() const { return platform::accessibility().reduceMotion(); }

bool Looks::opaque() const { return platform::accessibility().reduceTransparency(); }

} // namespace velmorix
