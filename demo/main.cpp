// velmorix-demo: the island's views on the fake platform with canned data (a song playing, an
// agent waiting, a countdown), in a window with a desktop behind it. Settings and data go to a
// temporary folder, never to the user's own.
//
//   velmorix-demo [--state closed|music|timer|badge|agents|terminal|terminals|popup|popup-plain|nudge|open]
//                 [--tab TAB] [--notch] [--palette ID] [--no-glass] [--still] [--turkish] [--no-clock]
//
// (`make demo ARGS="--state timer"` passes the options on.) --help and a wrong option are
// answered without a display.
//
// Keys: 0 nothing, 1 music, 2 countdown, 3 badge, 4 an agent waiting, 5 popup with an action,
// 6 popup without one, 7 health card, 8 a finished terminal, O open or close, Left/Right the previous or next tab, N
// notch on or off, P the next palette, Q quit.
#include "organiser/Mail/mailcenter.h"
#include "organiser/notesstore.h"
#include "organiser/todostore.h"
#include "agents/Agents/agenthub.h"
#include "agents/Code/dictation.h"
#include "agents/Code/prompts.h"
#include "agents/Terminals/termcenter.h"
#include "app/composition.h"
#include "assistant/assistant.h"
#include "app/core/language.h"
#include "app/core/palette.h"
#include "app/core/prefs.h"
#include "island/Island/island.h"
#include "media/musiccenter.h"
#include "organiser/calendarstore.h"
#include "organiser/countdowntimer.h"
#include "platform/fake/fakeplatform.h"

#include <unistd.h>
#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <algorithm>
#include <cstdio>
#include <optional>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {

/// What --state can show, in the order of the keys 0 to 8, then the open island.
const QStringList kStates{u"closed"_s,   u"music"_s, u"timer"_s,       u"badge"_s, u"agents"_s,
                          u"terminal"_s, u"terminals"_s, u"popup"_s, u"popup-plain"_s, u"nudge"_s, u"open"_s};

struct Options {
    QString state;
    QString tab;
    QString palette;
    bool notch = false;
    bool glass = true;
    bool still = false;
    bool turkish = false;
    bool clock = true;
    QString assistant;
    /// The code tab's section: terminals, agents, prompts or sites.
    QString section;
    /// The prompts section while the first prompt is being dictated.
    bool dictate = false;
};

/// Reads the options with a plain application object, before any window system is reached;
/// none when the program is to end with `code` (after --help, or a wrong option).
std::optional<Options> readOptions(int &argc, char **argv, int &code) {
    QCoreApplication reader(argc, argv);
    QCoreApplication::setApplicationName(u"velmorix-demo"_s);
    QCommandLineParser args;
    args.setApplicationDescription(u"The island's views on canned data.\n\nKeys: 0 nothing, 1 music, 2 countdown, "
                                   "3 badge, 4 an agent waiting, 5 popup with an action, 6 popup without one, "
                                   "7 health card, 8 a finished terminal, O open or close, Left/Right the previous "
                                   "or next tab, N notch on or off, P the next palette, Q quit."_s);
    args.addHelpOption();
    args.addOption({u"state"_s, u"What the island shows: "_s + kStates.join(u", "_s) + u"."_s, u"state"_s, u"music"_s});
    args.addOption(
        {u"tab"_s, u"The open island's tab: "_s + rawValues(tabs::all()).join(u", "_s) + u"."_s, u"tab"_s, u"home"_s});
    args.addOption({u"notch"_s, u"Draw the island around a 180 by 32 notch."_s});
    QStringList palettes;
    for (const Palette &p : Palette::all())
        palettes << p.id;
    args.addOption({u"palette"_s, u"The colour palette: "_s + palettes.join(u", "_s) + u"."_s, u"id"_s, u"ocean"_s});
    args.addOption({u"no-glass"_s, u"Turn the glass look off."_s});
    args.addOption({u"still"_s, u"Reduce motion."_s});
    args.addOption({u"turkish"_s, u"Texts in Turkish."_s});
    args.addOption({u"no-clock"_s, u"No clock on the closed island."_s});
    args.addOption({u"assistant"_s, u"The assistant's tab: connect (a web brain without a key), talk (a conversation "
                                    "while listening), error (an answer that failed)."_s,
                    u"what"_s});
    args.addOption({u"section"_s, u"The code tab's section: terminals, agents, prompts, sites."_s, u"section"_s});
    args.addOption({u"dictate"_s, u"The prompts section while words are dictated into the first prompt."_s});
    args.process(reader); // --help and unknown options end here

    Options o{args.value(u"state"_s),     args.value(u"tab"_s),   args.value(u"palette"_s), args.isSet(u"notch"_s),
              !args.isSet(u"no-glass"_s), args.isSet(u"still"_s), args.isSet(u"turkish"_s), !args.isSet(u"no-clock"_s),
              args.value(u"assistant"_s), args.value(u"section"_s), args.isSet(u"dictate"_s)};
    QString wrong;
    if (!kStates.contains(o.state))
        wrong = u"no state \"%1\"; one of: %2"_s.arg(o.state, kStates.join(u", "_s));
    else if (!fromRaw<Tab>(o.tab))
        wrong = u"no tab \"%1\"; one of: %2"_s.arg(o.tab, rawValues(tabs::all()).join(u", "_s));
    else if (!palettes.contains(o.palette))
        wrong = u"no palette \"%1\"; one of: %2"_s.arg(o.palette, palettes.join(u", "_s));
    if (!wrong.isEmpty()) {
        fprintf(stderr, "velmorix-demo: %s\n", qPrintable(wrong));
        code = 2;
        return std::nullopt;
    }
    return o;
}

/// A canned album cover: a painted gradient with a sun, written once into the cache folder.
QUrl cannedArt() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(dir);
    const QString path = dir + u"/demo-cover.png"_s;
    QImage image(300, 300, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 300, 300);
    g.setColorAt(0, QColor(255, 107, 134));
    g.setColorAt(1, QColor(88, 40, 160));
    p.fillRect(image.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 214, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(190, 110), 56, 56);
    p.setBrush(QColor(20, 10, 40, 200));
    p.drawRect(0, 210, 300, 90);
    p.end();
    image.save(path);
    return QUrl::fromLocalFile(path);
}

class Demo : public QObject {
public:
    explicit Demo(QQuickView &view) : m_view(view) {}

    void setNotch(bool on) {
        m_notch = on;
        Island::instance().setScreen(on ? QSizeF(180, 32) : QSizeF(0, 0), on ? 37 : 24);
    }

    void clearSigns() {
        auto &island = Island::instance();
        island.setOpen(false);
        island.hidePopup();
        island.setNudge(std::nullopt, springs::nudgeClear);
        MusicCenter::instance().setPlaying(false);
        CountdownTimer::instance().stop();
        TermCenter::instance().reschedule(); // forgets the unseen terminals
        AgentHub::instance().forget(u"claude-demo"_s);
    }

    void state(const QString &name) {
        auto &island = Island::instance();
        if (name == u"open"_s) {
            island.setOpen(!island.isOpen(), island.isOpen() ? springs::close : springs::open);
            return;
        }
        clearSigns();
        if (name == u"music"_s)
            MusicCenter::instance().setPlaying(true);
        else if (name == u"timer"_s)
            CountdownTimer::instance().start(25, CountdownTimer::Phase::focus);
        else if (name == u"badge"_s)
            island.showBadge(Badge{u"speaker.wave.2.fill"_s, u"60%"_s, 0.6}, 3600);
        else if (name == u"agents"_s) {
            AgentSession waiting;
            waiting.id = u"claude-demo"_s;
            waiting.project = u"velmorix-web"_s;
            waiting.state = AgentSession::State::waiting;
            waiting.at = platform::fake().clock.now();
            AgentHub::instance().storeSession(waiting);
        } else if (name == u"terminal"_s)
            TermCenter::instance().markUnseen(u"pts/3"_s);
        else if (name == u"terminals"_s) {
            // The panes of the tmux server of $TMUX_TMPDIR (or /tmp), listed as the app lists them.
            QString dir = qEnvironmentVariable("TMUX_TMPDIR");
            platform::fake().terminals.socket = (dir.isEmpty() ? u"/tmp"_s : dir) + u"/tmux-%1/default"_s.arg(::getuid());
            auto &terms = TermCenter::instance();
            terms.setOn(true);
            // The demo's clock stands still, so no pane can work for 8 seconds: the ready ones
            // are shown as finished while the user was away.
            auto *once = new QObject(&terms);
            QObject::connect(&terms, &TermCenter::listed, once, [&terms, once] {
                for (const Term &t : terms.items())
                    if (t.state == Term::State::ready)
                        terms.markUnseen(t.tty);
                once->deleteLater();
            });
        }
        else if (name == u"popup"_s)
            island.showPopup(
                Popup{u"hand.raised.fill"_s, u"claude wants to run a command"_s,
                      u"npm test -- --watch=false in velmorix-web"_s, std::nullopt, u"Review"_s},
                [] { IslandOpen(); }, 3600);
        else if (name == u"popup-plain"_s)
            island.showPopup(Popup{u"video.fill"_s, u"Design review"_s, u"in 5 min · Room 2 and online"_s, std::nullopt,
                                   std::nullopt},
                             nullptr, 3600);
        else if (name == u"nudge"_s)
            island.setNudge(Nudge::water, springs::nudgeShow);
    }

    static void IslandOpen() { Island::instance().setOpen(true); }

    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        static const QHash<int, QString> keys{
            {Qt::Key_0, u"closed"_s},   {Qt::Key_1, u"music"_s}, {Qt::Key_2, u"timer"_s},       {Qt::Key_3, u"badge"_s},
            {Qt::Key_4, u"agents"_s},   {Qt::Key_5, u"popup"_s}, {Qt::Key_6, u"popup-plain"_s}, {Qt::Key_7, u"nudge"_s},
            {Qt::Key_8, u"terminal"_s}, {Qt::Key_O, u"open"_s}};
        if (keys.contains(key))
            state(keys[key]);
        else if (key == Qt::Key_Left || key == Qt::Key_Right)
            Island::instance().stepTab(key == Qt::Key_Left ? -1 : 1);
        else if (key == Qt::Key_N)
            setNotch(!m_notch);
        else if (key == Qt::Key_P) {
            const auto &all = Palette::all();
            qsizetype i = 0;
            while (i < all.size() && all[i].id != Prefs::instance().palette())
                ++i;
            Prefs::instance().setPalette(all[(i + 1) % all.size()].id);
        } else if (key == Qt::Key_Q)
            QCoreApplication::quit();
        else
            return false;
        return true;
    }

private:
    QQuickView &m_view;
    bool m_notch = false;
};

} // namespace

/// Canned to-dos (one due, one timed, one overdue, one without a date, two done) and notes (one
/// archived), written as the stores' files before the stores are first used.
/// The assistant as the user sees it while connecting, talking, or after a failure.
void cannedAssistant(const QString &what, bool turkish) {
    auto &a = Assistant::instance();
    if (what == u"connect"_s) {
        a.setBrain(Brain::claude);
        return;
    }
    a.setBrain(Brain::apple);
    assistantSettings::localModelPort.write(9); // nobody answers there
    if (what == u"error"_s) {
        a.ask(turkish ? u"Bugün hava nasıl?"_s : u"What's the weather like today?"_s);
        return;
    }
    if (what != u"talk"_s)
        return;
    a.ask(turkish ? u"Bu akşam ne pişireyim?"_s : u"What should I cook tonight?"_s);
    a.reset(); // the canned answer stands in for the model's
    std::optional<int> index;
    QString tail;
    a.addTurn(turkish ? u"Fırında sebzeli makarna: kabak, biber ve domatesi zeytinyağıyla kavur, makarnayla karıştır, "
                       "üstüne peynir serp ve 20 dakika fırınla."_s
                     : u"A baked vegetable pasta: fry courgette, pepper and tomato in olive oil, stir in the pasta, "
                       "top it with cheese and bake it for 20 minutes."_s,
              a.ticket(), index, false, tail);
    a.startListening();
    // The user goes on talking, so the pause that would ask the question never comes.
    const QString heard = turkish ? u"yarın için hızlı bir şey"_s : u"and something quick for tomorrow"_s;
    auto *talking = new QTimer(&a);
    QObject::connect(talking, &QTimer::timeout, talking, [heard, n = 0]() mutable {
        platform::fake().listener.hear(++n % 2 ? heard : heard + u" too"_s);
        platform::fake().listener.sound(n % 3 * 0.03);
    });
    talking->start(500);
    platform::fake().listener.hear(heard);
}

/// Dictation into the first prompt; the user keeps talking, so it never ends by itself.
void dictateDemo(bool turkish) {
    auto &store = PromptStore::instance();
    if (store.items().isEmpty())
        return;
    const Prompt first = store.items().first();
    store.setSelected(first.id);
    Dictation::instance().toggle(first.text, [id = first.id](const QString &text) { PromptStore::instance().update(id, text); });
    const QStringList words = (turkish ? u"ve testleri yeniden çalıştır"_s : u"and run the tests again"_s).split(u' ');
    auto *talking = new QTimer(&Dictation::instance());
    QObject::connect(talking, &QTimer::timeout, talking, [words, n = 0]() mutable {
        n = std::min(n + 1, int(words.size()));
        platform::fake().listener.hear(words.first(n).join(u' '));
    });
    talking->start(1500);
}

void cannedOrganiser(const QDateTime &now, bool turkish) {
    const auto at = [&](int days, int hour) { return QDateTime(now.date().addDays(days), QTime(hour, 0)); };
    const auto t = [&](const char *en, const char *tr) { return QString::fromUtf8(turkish ? tr : en); };
    QList<Todo> todos{
        {QUuid::createUuid(), t("Pay rent", "Kirayı öde"), at(4, 9), false, at(-3, 8), false},
        {QUuid::createUuid(), t("Call mum", "Annemi ara"), at(0, 18), false, at(-1, 8), true},
        {QUuid::createUuid(), t("Renew the passport", "Pasaportu yenile"), at(-3, 9), false, at(-9, 8), false},
        {QUuid::createUuid(), t("Buy milk", "Süt al"), std::nullopt, false, at(-1, 9), std::nullopt},
        {QUuid::createUuid(), t("Book the dentist", "Dişçiden randevu al"), at(-1, 9), true, at(-5, 8), false},
        {QUuid::createUuid(), t("Send the invoice", "Faturayı gönder"), std::nullopt, true, at(-2, 8), std::nullopt},
    };
    saveJSON(todos, u"todo"_s);
    QList<Note> notes{
        {QUuid::createUuid(), t("Shopping\nmilk, eggs, tea", "Alışveriş\nsüt, yumurta, çay"), at(0, 8), std::nullopt},
        {QUuid::createUuid(), t("Trip to İstanbul\nflights on Friday, ferry to Kadıköy", "İstanbul gezisi\ncuma uçuş, Kadıköy vapuru"), at(-1, 20), std::nullopt},
        {QUuid::createUuid(), t("Garden ideas", "Bahçe fikirleri"), at(-4, 11), std::nullopt},
        {QUuid::createUuid(), t("Old plan for the move", "Taşınma için eski plan"), at(-30, 10), true},
    };
    saveJSON(notes, u"notes"_s);
    // Timed reminders: one told this morning, two ahead this week, one later in the month.
    QList<Reminder> reminders{
        {QUuid::createUuid(), t("Stand-up notes", "Toplantı notları"), at(0, 8), true},
        {QUuid::createUuid(), t("Call mum", "Annemi ara"), at(0, 18), false},
        {QUuid::createUuid(), t("Dentist", "Dişçi"), at(3, 10), false},
        {QUuid::createUuid(), t("Water the plants", "Çiçekleri sula"), at(11, 9), false},
    };
    CalendarStore::instance().setReminders(reminders);
}

/// A canned calendar, already shown: a meeting with a video link this morning, a holiday later
/// this week, and a weekly review on Tuesdays.
void cannedCalendar(platform::Fake &fakes, bool turkish) {
    const QDateTime now = fakes.clock.now();
    const auto t = [&](const char *en, const char *tr) { return QString::fromUtf8(turkish ? tr : en); };
    const auto ev = [&](const QString &title, const QDateTime &start, int minutes, bool allDay, const char *color) {
        platform::Calendars::Occurrence o;
        o.uid = title + start.toString(Qt::ISODate);
        o.title = title;
        o.start = start;
        o.end = start.addSecs(minutes * 60);
        o.allDay = allDay;
        o.color = QColor(QString::fromLatin1(color));
        o.location = u"https://acme.zoom.us/j/42"_s;
        return o;
    };
    auto &events = fakes.calendars.events;
    events << ev(t("Design review", "Tasarım incelemesi"), now.addSecs(45 * 60), 30, false, "#ff8a5c")
           << ev(t("Lunch with Deniz", "Deniz'le öğle yemeği"), QDateTime(now.date(), QTime(12, 30)), 60, false, "#5cc8ff")
           << ev(t("Holiday", "Tatil"), now.date().addDays(4).startOfDay(), 24 * 60, true, "#8ae07a");
    for (int week = 0; week < 5; ++week)
        events << ev(t("Weekly review", "Haftalık değerlendirme"),
                     QDateTime(now.date().addDays(1 + 7 * week), QTime(15, 0)), 45, false, "#ff8a5c");
    fakes.calendars.available = true;
    CalendarStore::instance().requestAccess();
}

/// Canned unread mail in two accounts' INBOXes laid out as mbsync keeps them, read by the mail
/// centre instead of the home folder's.
void cannedMail(const QString &folder, const QDateTime &now, bool turkish) {
    const auto t = [&](const char *en, const char *tr) { return QByteArray(turkish ? tr : en); };
    struct Canned {
        const char *account;
        qint64 age;
        QByteArray from;
        QByteArray subject;
        bool read;
    };
    const QList<Canned> letters{
        {"work", 240, "=?UTF-8?B?QXnFn2UgWcSxbG1heg==?= <ayse@example.com.tr>", t("Sprint plan for next week", "Gelecek haftanın planı"), false},
        {"personal", 1500, "\"Mary Smith\" <mary@example.net>", t("Photos from the weekend", "Hafta sonundan fotoğraflar"), false},
        {"work", 5400, "builds@ci.example.org", "=?ISO-8859-9?Q?Derleme_ba=FEar=FDl=FD?=", false},
        {"personal", 86400 * 2, "John Doe <jdoe@machine.example>", "", false},
        {"work", 90000, "Pete <pete@silly.example>", "Lunch?", true},
    };
    int n = 0;
    for (const Canned &c : letters) {
        const QString inbox = folder + u'/' + QLatin1String(c.account) + u"/INBOX"_s;
        for (const char *sub : {"/cur", "/new", "/tmp"})
            QDir().mkpath(inbox + QLatin1String(sub));
        QFile f(inbox + (c.read ? u"/cur/"_s : u"/new/"_s) + QString::number(now.toSecsSinceEpoch() - c.age) + u".M"_s +
                QString::number(++n) + u".demo"_s + (c.read ? u":2,S"_s : QString()));
        if (f.open(QIODevice::WriteOnly))
            f.write("From: " + c.from + "\r\nSubject: " + c.subject + "\r\n\r\nHello.\r\n");
    }
    MailCenter::instance().setRoots({folder});
    MailCenter::instance().setOn(true);
}

int main(int argc, char **argv) {
    int code = 0;
    const std::optional<Options> options = readOptions(argc, argv, code);
    if (!options)
        return code;
    QTemporaryDir home;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, (home.path() + u'/' + QString::fromLatin1(name)).toLocal8Bit());
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"velmorix-demo"_s);
    auto &fakes = platform::installFake();
    fakes.system.mailAllowed = true;
    composeIsland();

    auto &prefs = Prefs::instance();
    prefs.setLanguage(options->turkish ? u"tr"_s : u"en"_s);
    prefs.setPalette(options->palette);
    prefs.setGlass(options->glass);
    prefs.setShowClock(options->clock);
    fakes.accessibility.set(options->still, false);

    MusicCenter::instance().setSong(u"Golden Hour Drive"_s, u"The Velvet Skies"_s, cannedArt());
    cannedOrganiser(fakes.clock.now(), options->turkish);
    cannedCalendar(fakes, options->turkish);
    cannedMail(home.path() + u"/Mail"_s, fakes.clock.now(), options->turkish);
    cannedAssistant(options->assistant, options->turkish);

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    Language::instance().addEngine(&engine);
    Language::instance().apply();

    // The fake clock follows real time, so countdowns and the island's clock move.
    auto &island = Island::instance();
    island.setNow(fakes.clock.now());
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        fakes.clock.advance(std::chrono::milliseconds(1000));
        island.setNow(fakes.clock.now());
    });
    tick.start(1000);

    QQuickView view(&engine, nullptr);
    view.setTitle(u"Velmorix demo"_s);
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    view.setSource(QUrl(u"qrc:/demo/DemoDesktop.qml"_s));
    if (view.status() == QQuickView::Error)
        return 1;

    Demo demo(view);
    demo.setNotch(options->notch);
    if (const auto t = fromRaw<Tab>(options->tab))
        island.setTab(*t);
    if (!options->section.isEmpty())
        AgentHub::instance().setPart(options->section);
    if (options->dictate) {
        AgentHub::instance().setPart(u"prompts"_s);
        // Once the page is up: hiding it, as loading may, ends dictation.
        QTimer::singleShot(800, &app, [turkish = options->turkish] { dictateDemo(turkish); });
    }
    const QString &state = options->state;
    demo.state(state == u"open"_s ? u"music"_s : state);
    if (state == u"open"_s) {
        // The home tab sums everything up: a focus period under way, a few minutes in.
        if (island.tab() == Tab::home) {
            CountdownTimer::instance().start(25, CountdownTimer::Phase::focus);
            fakes.clock.advance(std::chrono::seconds(7 * 60 + 12));
            island.setNow(fakes.clock.now());
        }
        island.setOpen(true, springs::none);
    }
    view.installEventFilter(&demo);
    view.show();
    return app.exec();
}
