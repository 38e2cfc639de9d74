import QtQuick
import QtTest
import Velmorix.Organiser
import Velmorix.OrganiserTest

// The to-do tab: the empty state, rows with their due days, the done group, and the field.
TestCase {
    id: test
    name: "TodoTab"
    width: 680
    height: 240
    visible: true
    when: windowShown

    Component {
        id: tab
        TodoTab {
            width: 680
            height: 240
        }
    }

    function init() {
        Fixture.reset();
    }

    function make() {
        const t = createTemporaryObject(tab, test);
        verify(t);
        return t;
    }

    function rows(root, name) {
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

    function test_emptyStoreIsAllClear() {
        const t = make();
        verify(findChild(t, "allClear").visible);
        verify(!findChild(t, "problemLine").visible);
        verify(!findChild(t, "linkPill").visible, "linking is offered only where the task lists are");
    }

    function test_rowsDueDaysAndTheDoneGroup() {
        Fixture.addTodo("yesterday's", -1, 23, false);
        Fixture.addTodo("earlier today", 0, 1, false);
        Fixture.addTodo("no date", 0, -1, false);
        for (let i = 0; i < 3; ++i)
            Fixture.addTodo("done " + i, -1, 9, true);
        const t = make();
        verify(!findChild(t, "allClear").visible);
        const texts = rows(t, "taskText").map(x => x.text);
        compare(texts, ["yesterday's", "earlier today", "no date"]);
        const due = rows(t, "dueText");
        compare(due.length, 2, "done tasks and tasks without a date show no day");
        compare(due[0].text, "Tue 14 Jan");
        verify(Qt.colorEqual(due[0].color, Qt.rgba(1, 123 / 255, 114 / 255, 1)), "past days are red");
        verify(!Qt.colorEqual(due[1].color, due[0].color), "earlier today is not past");
        compare(findChild(t, "doneCount").text, "3 done");
        verify(!findChild(t, "clearDone").visible);
        mouseClick(findChild(t, "doneToggle"));
        compare(rows(t, "taskText").length, 6);
        verify(findChild(t, "clearDone").visible);
    }

    function test_returnAddsTheTaskAndEmptiesTheField() {
        const t = make();
        const field = findChild(t, "todoField");
        field.text = "pay rent friday";
        field.submitted();
        compare(field.text, "");
        compare(rows(t, "taskText").map(x => x.text), ["pay rent"]);
        compare(rows(t, "dueText")[0].text, "Fri 17 Jan");
    }
}
