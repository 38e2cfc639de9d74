#include "island/IslandView/islandviews.h"

#include "app/core/language.h"
#include "app/core/tab.h"
#include "assistant/assistant.h"
#include "island/Island/island.h"
#include "island/Requests/islandrequests.h"
#include "organiser/calendarstore.h"
#include "organiser/countdowntimer.h"

#include <QtCore/QFile>
#include <QtQml/QJSEngine>
#include <algorithm>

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
    const auto t = fromRaw<Tab>(tab);
    return t ? tabs::viewPath(*t) : QString();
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

namespace {
/// The day and the abbreviated month in the locale's own order, without the year or the weekday:
/// the locale's long date format cut to the stretch from the first to the last of its day and
/// month fields, the day in default digits and the month abbreviated ("MMMM d" gives "MMM d" in
/// the US, "d MMMM" gives "d MMM" in Britain and in Turkey).
QString monthDayFormat(const QLocale &locale) {
    struct Part {
        QChar field; // the field's letter, or none for literal text
        QString text;
    };
    const QString long_ = locale.dateFormat(QLocale::LongFormat);
    QList<Part> parts;
    for (qsizetype i = 0; i < long_.size();) {
        const QChar c = long_[i];
        qsizetype j = i + 1;
        if (c == u'\'') {
            while (j < long_.size() && long_[j] != u'\'')
                ++j;
            j = std::min(j + 1, long_.size());
            parts.push_back({QChar(), long_.mid(i, j - i)});
        } else if (c.isLetter()) {
            while (j < long_.size() && long_[j] == c)
                ++j;
            parts.push_back({c, long_.mid(i, j - i)});
        } else {
            parts.push_back({QChar(), QString(c)});
        }
        i = j;
    }
    qsizetype day = -1, month = -1;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].field == u'd' && parts[i].text.size() <= 2 && day < 0)
            day = i;
        else if (parts[i].field == u'M' && month < 0)
            month = i;
    }
    if (day < 0 || month < 0)
        return u"d MMM"_s;
    QString out;
    for (qsizetype i = std::min(day, month); i <= std::max(day, month); ++i) {
        if (i == day)
            out += u"d"_s;
        else if (i == month)
            out += u"MMM"_s;
        else if (parts[i].field.isNull())
            out += parts[i].text;
    }
    return out;
}
} // namespace

QString IslandViews::clockDate(const QDateTime &now) const {
    const QLocale locale = appLocale();
    return locale.toString(now.date(), monthDayFormat(locale));
}

QString IslandViews::countdownLabel(const QDateTime &) const { return CountdownTimer::instance().label(); }

namespace {
Brain brainOf(const QString &raw) { return fromRaw<Brain>(raw).value_or(Brain::apple); }
} // namespace

QString IslandViews::brainSymbol(const QString &brain) const { return velmorix::brainSymbol(brainOf(brain)); }

QVariantList IslandViews::brainColors(const QString &brain) const {
    const auto [light, dark] = brainTints(brainOf(brain));
    return {light, dark};
}

bool IslandViews::acceptDrop(const QList<QUrl> &urls) {
    const QList<QUrl> files = views::fileUrls(urls);
    if (files.isEmpty())
        return false;
    return islandRequests().drop(Island::instance().tab(), files);
}

} // namespace velmorix
