/*
 * Keeps the fixed facts of each tab in one constant table, indexed by the enum value, and answers
 * the lookups from it. It also works out which tabs can be shown and merges a stored order into
 * them. The Tabs methods at the end take raw names, turn them into enum values and pass them to
 * these functions; an unknown name gives an empty string or an invalid colour.
 */
#include "app/core/tab.h"

#include "platform/system.h"

#include <QtCore/QCoreApplication>

using namespace Qt::StringLiterals;

namespace velmorix::tabs {

namespace {

// A row is found by its position alone, so a new tab needs its row at the same place as its enum
// value and a larger `count`. With a row too few the table still compiles, and the last entry
// holds null pointers.
struct Info {
    const char *symbol;
    const char *title; // translated in the "Tab" context
    std::array<int, 3> light, dark;
    const char *view; // the tab's view: module and file, under qrc:/qt/qml/Velmorix/
};

// clang-format off
// One row per tab, in the order of `Tab`.
constexpr std::array<Info, count> table{{
    {"house.fill",                                 QT_TRANSLATE_NOOP("Tab", "Overview"),          {124, 140, 255}, {67, 80, 230},   "IslandView/HomeTab"},
    {"chevron.left.forwardslash.chevron.right",    QT_TRANSLATE_NOOP("Tab", "Code"),              {79, 227, 168},  {11, 143, 99},   "Code/CodeTab"},
    {"waveform.badge.mic",                         QT_TRANSLATE_NOOP("Tab", "Assistant"),         {255, 154, 198}, {122, 60, 240},  "Assistant/AssistantTab"},
    {"music.note",                                 QT_TRANSLATE_NOOP("Tab", "Music"),             {255, 107, 134}, {240, 40, 79},   "Media/MusicTab"},
    {"envelope.fill",                              QT_TRANSLATE_NOOP("Tab", "Mail"),              {98, 194, 255},  {26, 109, 240},  "Mail/MailTab"},
    {"sparkle.magnifyingglass",                    QT_TRANSLATE_NOOP("Tab", "Search"),            {169, 184, 210}, {78, 94, 124},   "Tools/SearchTab"},
    {"calendar",                                   QT_TRANSLATE_NOOP("Tab", "Calendar"),          {255, 138, 92},  {238, 75, 43},   "Organiser/CalendarTab"},
    {"checklist.checked",                          QT_TRANSLATE_NOOP("Tab", "To-do"),             {90, 200, 250},  {10, 122, 255},  "Organiser/TodoTab"},
    {"note.text",                                  QT_TRANSLATE_NOOP("Tab", "Notes"),             {255, 214, 90},  {245, 160, 0},   "Organiser/NotesTab"},
    {"list.clipboard.fill",                        QT_TRANSLATE_NOOP("Tab", "Clipboard"),         {197, 139, 255}, {138, 63, 252},  "Clipboard/ClipboardTab"},
    {"tray.full.fill",                             QT_TRANSLATE_NOOP("Tab", "File shelf"),        {79, 224, 196},  {0, 165, 142},   "Clipboard/ShelfTab"},
    {"wand.and.stars",                             QT_TRANSLATE_NOOP("Tab", "Tools"),             {255, 138, 209}, {214, 51, 155},  "Tools/ToolsTab"},
    {"heart.fill",                                 QT_TRANSLATE_NOOP("Tab", "Health"),            {255, 143, 163}, {232, 57, 92},   "Health/HealthTab"},
    {"gauge.with.dots.needle.67percent",           QT_TRANSLATE_NOOP("Tab", "Computer & timer"),  {110, 224, 122}, {31, 166, 74},   "Media/SystemTab"},
}};
// clang-format on

const Info &info(Tab t) { return table[size_t(t)]; }
QColor rgb(const std::array<int, 3> &c) { return QColor::fromRgb(c[0], c[1], c[2]); }

} // namespace

QList<Tab> all() {
    QList<Tab> out;
    for (int i = 0; i < count; ++i)
        out << Tab(i);
    return out;
}

QString symbol(Tab tab) { return QString::fromLatin1(info(tab).symbol); }

// The table holds only the source text; it is translated at each call, so the result follows the
// translator installed at that moment.
QString title(Tab tab) { return QCoreApplication::translate("Tab", info(tab).title); }

std::pair<QColor, QColor> colors(Tab tab) { return {rgb(info(tab).light), rgb(info(tab).dark)}; }

// For the mail tab this gives "/qt/qml/Velmorix/Mail/MailTab.qml", without a scheme in front.
QString viewPath(Tab tab) { return u"/qt/qml/Velmorix/"_s + QLatin1String(info(tab).view) + u".qml"_s; }

QList<Tab> available() {
    // Computed once per process: whether a mail folder exists does not change while we run.
    static const bool mail = platform::system().mailAutomationAllowed();
    QList<Tab> out = all();
    if (!mail)
        out.removeAll(Tab::mail);
    return out;
}

QList<Tab> ordered(const QList<Tab> &available, const QStringList &order) {
    QList<Tab> result;
    for (const QString &raw : order) {
        const auto t = fromRaw<Tab>(raw);
        // The first mention of a tab decides its place. A known tab that is not available, such as
        // mail without a mail folder, is dropped here too.
        if (t && available.contains(*t) && !result.contains(*t))
            result << *t;
    }
    const QList<Tab> stored = result;
    // With home, code, assistant and music available and the order "music", "home", the result
    // starts as music, home. Code goes in after home at 2, then assistant after code at 3, giving
    // music, home, code, assistant.
    for (qsizetype j = 0; j < available.size(); ++j) {
        const Tab t = available[j];
        if (stored.contains(t))
            continue;
        // Stays 0 only for the first available tab, which then goes to the front: by the time a
        // later one is placed, the tabs before it are already in the result.
        qsizetype at = 0;
        for (qsizetype k = j - 1; k >= 0; --k) {
            const qsizetype found = result.indexOf(available[k]);
            if (found >= 0) {
                at = found + 1;
                break;
            }
        }
        result.insert(at, t);
    }
    return result;
}

std::optional<qsizetype> indexIn(Tab tab, const QList<Tab> &list) {
    const qsizetype i = list.indexOf(tab);
    if (i < 0)
        return std::nullopt;
    return i;
}

} // namespace velmorix::tabs

namespace velmorix {

QString Tabs::title(const QString &tab) const {
    const auto t = fromRaw<Tab>(tab);
    return t ? tabs::title(*t) : QString();
}

QString Tabs::symbol(const QString &tab) const {
    const auto t = fromRaw<Tab>(tab);
    return t ? tabs::symbol(*t) : QString();
}

QColor Tabs::light(const QString &tab) const {
    const auto t = fromRaw<Tab>(tab);
    return t ? tabs::colors(*t).first : QColor();
}

QColor Tabs::dark(const QString &tab) const {
    const auto t = fromRaw<Tab>(tab);
    return t ? tabs::colors(*t).second : QColor();
}

} // namespace velmorix
