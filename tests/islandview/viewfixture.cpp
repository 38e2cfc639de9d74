// What the island's view tests script: the fake platform and the shared models the views read,
// as the QML singleton Fixture of the module Velmorix.ViewTest.
#include "agents/Agents/agenthub.h"
#include "agents/Terminals/termcenter.h"
#include "app/composition.h"
#include "app/core/prefs.h"
#include "assistant/assistant.h"
#include "island/Island/island.h"
#include "island/Requests/islandrequests.h"
#include "media/Signals/soundwave.h"
#include "media/musiccenter.h"
#include "media/systemstats.h"
#include "organiser/calendarstore.h"
#include "organiser/countdowntimer.h"
#include "organiser/todostore.h"
#include "platform/fake/fakeplatform.h"
#include "platform/fake/fakeurlopener.h"
#include "settings/Updates/updates.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtQml/QQmlEngine>

using namespace velmorix;
using namespace velmorix::platform;
using namespace Qt::StringLiterals;

// Stand-in views of the tabs whose modules bring none yet, so that the home tab's shortcuts into
// them can be followed; they are there only while a case asks for them.
static void provideStubViews(bool on) {
    static bool provided = true; // registered when the program starts
    if (on == provided)
        return;
    provided = on;
    if (on)
        Q_INIT_RESOURCE(stubviews);
    else
        Q_CLEANUP_RESOURCE(stubviews);
}

namespace {

class Fixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(int taps MEMBER m_taps NOTIFY tapped)
    Q_PROPERTY(bool tapSawPopup MEMBER m_tapSawPopup NOTIFY tapped)
public:
    Fixture() {
        composeIsland();
        provideStubViews(false);
    }
    /// Everything back to a closed island on a screen without a notch, with nothing to show.
    Q_INVOKABLE void reset() {
        fake().reset();
        // Every shared object, also as earlier test files left it (each file has a fixture of its own).
        resetShared();
        Prefs::instance().setLanguage(u"en"_s); // the views' texts are checked in English
        provideStubViews(false);
        // No to-do or reminder from an earlier case.
        saveJSON(QList<Todo>{}, u"todo"_s);
        TodoStore::instance().resetState();
        CalendarStore::instance().setReminders({});
        m_taps = 0;
        m_tapSawPopup = false;
        Q_EMIT tapped();
    }
    Q_INVOKABLE void advance(int ms) {
        fake().clock.advance(std::chrono::milliseconds(ms));
        Island::instance().setNow(fake().clock.now());
    }
    /// The island's clock at `when` (the fake wall clock moves there too).
    Q_INVOKABLE void setNow(const QDateTime &when) {
        fake().clock.setNow(when);
        Island::instance().setNow(fake().clock.now());
    }
    /// The language setting ("en", "tr") and the desktop's region ("US", "GB", "TR").
    Q_INVOKABLE void setLocale(const QString &language, const QString &region) {
        fake().system.regionCode = region;
        Prefs::instance().setLanguage(language);
    }
    Q_INVOKABLE void setLooks(bool still, bool opaque) { fake().accessibility.set(still, opaque); }
    Q_INVOKABLE void setNotch(double width, double height, double bar) {
        Island::instance().setScreen(QSizeF(width, height), bar);
    }
    Q_INVOKABLE void playMusic(const QString &title) {
        MusicCenter::instance().setSong(title, u"Artist"_s, {});
        MusicCenter::instance().setPlaying(true);
    }
    /// A song with a cover picture written into the test's home.
    Q_INVOKABLE void playMusicWithArt() {
        const QString path = QDir::homePath() + u"/cover.png"_s;
        QImage cover(64, 64, QImage::Format_RGB32);
        cover.fill(QColor(200, 40, 90));
        cover.save(path);
        MusicCenter::instance().setSong(u"Song"_s, u"Artist"_s, QUrl::fromLocalFile(path));
        MusicCenter::instance().setPlaying(true);
    }
    Q_INVOKABLE void pauseMusic() { MusicCenter::instance().setPlaying(false); }
    Q_INVOKABLE void forgetSong() { MusicCenter::instance().setSong({}, {}, {}); }
    Q_INVOKABLE void startCountdown(int minutes) {
        CountdownTimer::instance().start(minutes, CountdownTimer::Phase::plain);
    }
    Q_INVOKABLE void showBadge(const QString &icon, const QString &text, double level) {
        Island::instance().showBadge(Badge{icon, text, level < 0 ? std::nullopt : std::optional<double>(level)}, 3);
    }
    /// A card; with `tappable` its tap action counts taps and notes whether the card was still up.
    Q_INVOKABLE void showPopup(const QString &title, const QString &action, bool tappable) {
        std::function<void()> go;
        if (tappable)
            go = [this] {
                ++m_taps;
                m_tapSawPopup = Island::instance().hasPopup();
                Q_EMIT tapped();
            };
        Popup card{u"hand.raised.fill"_s, title, u"The message of the card"_s, std::nullopt,
                   action.isEmpty() ? std::nullopt : std::optional<QString>(action)};
        Island::instance().showPopup(card, go, 6);
    }
    Q_INVOKABLE void showNudge() { Island::instance().setNudge(Nudge::water, springs::nudgeShow); }
    /// The assistant in a state ("listening", "thinking", "speaking") with a provider.
    Q_INVOKABLE void assistant(const QString &state, double level, const QString &brain) {
        const auto s = state == u"listening"_s  ? Assistant::State::listening
                       : state == u"thinking"_s ? Assistant::State::thinking
                                                : Assistant::State::speaking;
        Assistant::instance().setBrain(fromRaw<Brain>(brain).value_or(Brain::apple));
        Assistant::instance().setLevel(level);
        Assistant::instance().setState(s);
    }
    Q_INVOKABLE void setUpdate(const QString &version) {
        Updates::instance().setReady(version.isEmpty() ? std::nullopt : std::optional<QString>(version));
    }
    Q_INVOKABLE void setLevels(double a, double b, double c, double d) {
        SoundWave::instance().setBars(std::array<float, 4>{float(a), float(b), float(c), float(d)});
    }
    /// A meeting starting `minutes` from now, for half an hour, with or without a join link.
    Q_INVOKABLE void addMeeting(int minutes, bool link) {
        const QDateTime start = fake().clock.now().addSecs(minutes * 60);
        Meeting m{u"m1"_s, u"Design review"_s, start, start.addSecs(1800),
                  link ? std::optional<QUrl>(QUrl(u"https://meet.example.org/abc"_s)) : std::nullopt};
        CalendarStore::instance().setMeetings({m});
        Island::instance().setNow(fake().clock.now());
    }
    /// A coding agent's session, "working" or "waiting" for the user.
    Q_INVOKABLE void addSession(const QString &id, const QString &state) {
        AgentSession s;
        s.id = id;
        s.project = u"web"_s;
        s.state = state == u"waiting"_s ? AgentSession::State::waiting : AgentSession::State::working;
        s.at = fake().clock.now();
        AgentHub::instance().storeSession(s);
    }
    /// A timed reminder `minutes` from now, told or not.
    Q_INVOKABLE void addReminder(const QString &text, int minutes, bool told) {
        QList<Reminder> list = CalendarStore::instance().reminders();
        list << Reminder{QUuid::createUuid(), text, fake().clock.now().addSecs(minutes * 60), told};
        CalendarStore::instance().setReminders(list);
    }
    /// An open to-do due `days` from today at noon, or without a due date when `dated` is false.
    Q_INVOKABLE void addTodo(const QString &text, int days, bool dated) {
        QList<Todo> items = TodoStore::instance().items();
        const QDateTime now = fake().clock.now();
        items << Todo{QUuid::createUuid(),
                      text,
                      dated ? std::optional(QDateTime(now.date().addDays(days), QTime(12, 0))) : std::nullopt,
                      false,
                      now.addSecs(items.size()),
                      std::nullopt};
        saveJSON(items, u"todo"_s);
        TodoStore::instance().resetState();
    }
    Q_INVOKABLE bool todoDone(const QString &text) const {
        for (const Todo &t : TodoStore::instance().items())
            if (t.text == text)
                return t.done;
        return false;
    }
    /// The addresses handed to the desktop to open, oldest first.
    Q_INVOKABLE QStringList opened() const {
        QStringList out;
        for (const QUrl &u : fakeUrlOpener().opened)
            out << u.toString();
        return out;
    }
    Q_INVOKABLE int statsViewers() const { return SystemStats::instance().users(); }
    /// Views for the tabs that have none yet, or none again.
    Q_INVOKABLE void provideTabViews(bool on) { provideStubViews(on); }
    Q_INVOKABLE void markUnseen(const QString &tty) { TermCenter::instance().markUnseen(tty); }
    /// With `on`, files dropped on the tools tab and those dropped anywhere else are counted, as
    /// the converter and the shelf take them; without, nobody takes dropped files.
    Q_INVOKABLE void takeDrops(bool on) {
        m_dropped = {};
        auto count = [this, on](int where) -> std::function<void(const QList<QUrl> &)> {
            if (!on)
                return nullptr;
            return [this, where](const QList<QUrl> &files) { m_dropped[size_t(where)] += int(files.size()); };
        };
        islandRequests().takeDrops(Tab::tools, count(0));
        islandRequests().takeDrops(std::nullopt, count(1));
    }
    /// The files taken on the tools tab (0) and elsewhere (1).
    Q_INVOKABLE int dropped(int where) const { return m_dropped[size_t(where)]; }
    Q_INVOKABLE void close() { Island::instance().setOpen(false, springs::close); }
    Q_INVOKABLE void open(const QString &tab) {
        if (const auto t = fromRaw<Tab>(tab))
            Island::instance().setTab(*t);
        Island::instance().setOpen(true, springs::open);
    }
Q_SIGNALS:
    void tapped();

private:
    int m_taps = 0;
    bool m_tapSawPopup = false;
    std::array<int, 2> m_dropped{};
};

void registerFixture() {
    qmlRegisterSingletonType<Fixture>("Velmorix.ViewTest", 1, 0, "Fixture",
                                      [](QQmlEngine *, QJSEngine *) -> QObject * { return new Fixture; });
}
Q_CONSTRUCTOR_FUNCTION(registerFixture)

} // namespace

#include "viewfixture.moc"
