import QtQuick
import QtTest
import Velmorix.Organiser
import Velmorix.OrganiserTest

// The calendar tab: the month grid from the locale's first weekday, the dots of pending
// reminders, the day list, and a typed line with a time becoming a reminder.
TestCase {
    id: test
    name: "CalendarTab"
    width: 680
    height: 260
    visible: true
    when: windowShown

    Component {
        id: tab
        CalendarTab {
            width: 680
            height: 260
        }
    }

    function init() {
        Fixture.reset(); // Wednesday 15 January 2025, 10:00
    }

    function make() {
        const t = createTemporaryObject(tab, test);
        verify(t);
        return t;
    }

    function visibleNamed(root, name) {
        const out = [];
        const walk = item => {
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i];
                if (c.objectName === name && c.visible)
                    out.push(c);
                walk(c);
            }
        };
        walk(root);
        return out;
    }

    function test_gridStartsOnTheFirstWeekday() {
        const t = make();
        // January 2025 begins on a Wednesday; in the US the week begins on Sunday, 29 December
        const first = findChild(t, "day0");
        compare(first.date.getDate(), 29);
        compare(first.date.getMonth(), 11);
        compare(findChild(t, "day41").date.getDate(), 8);
        compare(findChild(t, "day17").date.getDate(), 15);
        verify(findChild(t, "day17").selected);
        verify(!findChild(t, "todayButton").visible);
    }

    function test_dotsAndTheDayList() {
        Fixture.addReminder("told this morning", 0, 8, true);
        Fixture.addReminder("call mum", 0, 18, false);
        Fixture.addReminder("dentist", 2, 9, false);
        const t = make();
        const dotted = visibleNamed(findChild(t, "days"), "dot").map(d => d.parent.date.getDate());
        compare(dotted, [15, 17]);
        const rows = visibleNamed(t, "reminderRow");
        compare(rows.length, 2);
        compare(rows[0].modelData.text, "told this morning");
        compare(rows[0].opacity, 0.55);
        compare(rows[1].opacity, 1);
        verify(!findChild(t, "emptyDay").visible);
        // a greyed day of the next month is chosen while the grid stays on January
        mouseClick(findChild(t, "day38"));
        compare(t.day.getMonth(), 1);
        compare(t.month.getMonth(), 0);
        verify(findChild(t, "emptyDay").visible);
        verify(findChild(t, "todayButton").visible);
    }

    function test_aTypedTimeBecomesAReminder() {
        const t = make();
        const field = findChild(t, "reminderField");
        const preview = findChild(t, "preview");
        verify(!preview.visible);
        field.text = "water plants";
        verify(preview.visible);
        compare(preview.text, "Add a time: 6pm, tomorrow 9:30, in 5 min");
        t.addFromDraft();
        compare(Fixture.reminderCount(), 0, "a line without a time is not added");
        compare(field.text, "water plants");
        field.text = "call mum february 3 6pm";
        verify(preview.text.startsWith("Monday, February 3"), preview.text);
        t.addFromDraft();
        compare(Fixture.reminderCount(), 1);
        compare(Fixture.reminderText(0), "call mum");
        compare(field.text, "");
        // the grid and the day list follow the new reminder to its day
        compare(t.month.getMonth(), 1);
        compare(t.day.getDate(), 3);
        compare(visibleNamed(t, "reminderRow").length, 1);
        // deleting it brings the empty day back
        mouseClick(findChild(visibleNamed(t, "reminderRow")[0], "deleteReminder"));
        compare(Fixture.reminderCount(), 0);
        verify(findChild(t, "emptyDay").visible);
    }

    function test_theCalendarsOnceAsked() {
        Fixture.offerCalendar("Planning", 14);
        Fixture.offerCalendar("Holiday", -1);
        const t = make();
        const button = findChild(t, "accessButton");
        verify(button.visible, "offered while not asked");
        verify(findChild(t, "emptyDay").visible);
        mouseClick(button);
        tryVerify(() => visibleNamed(t, "eventRow").length === 2);
        verify(!button.visible);
        verify(!findChild(t, "emptyDay").visible);
        const rows = visibleNamed(t, "eventRow");
        compare(rows[0].title, "Holiday", "all-day events first");
        compare(rows[1].title, "Planning");
        verify(findChild(t, "day17").marked, "a day with an event has its dot");
    }

    function test_noCalendarsNoButton() {
        const t = make();
        verify(!findChild(t, "accessButton").visible);
    }
}
