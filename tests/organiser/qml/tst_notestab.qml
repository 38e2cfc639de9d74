import QtQuick
import QtTest
import Velmorix.Organiser
import Velmorix.OrganiserTest

// The notes tab: the empty states, search, the archive and its delete, and typing that saves.
TestCase {
    id: test
    name: "NotesTab"
    width: 680
    height: 240
    visible: true
    when: windowShown

    Component {
        id: tab
        NotesTab {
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

    function test_emptyStates() {
        const t = make();
        compare(findChild(t, "notesEmpty").title, "No notes yet");
        mouseClick(findChild(t, "archiveSwitch"));
        compare(findChild(t, "notesEmpty").title, "The archive is empty");
    }

    function test_searchArchiveAndDelete() {
        NotesStore.add("Kadıköy ferry");
        NotesStore.add("Shopping");
        const t = make();
        compare(t.shown.length, 2);
        compare(t.current.title, "Shopping");
        findChild(t, "searchField").text = "kadikoy";
        compare(t.shown.length, 1);
        compare(t.current.title, "Kadıköy ferry", "the editor shows the first match");
        findChild(t, "searchField").text = "nothing like it";
        verify(findChild(t, "notesEmpty").visible);
        mouseClick(findChild(t, "newNote"));
        compare(t.query, "");
        compare(t.shown.length, 3);
        compare(t.current.text, "");
        // archive the current note, then delete it from the archive
        t.archive = false;
        NotesStore.selected = t.shown[2].id;
        mouseClick(findChild(t, "archiveNote"));
        compare(t.shown.length, 2);
        mouseClick(findChild(t, "archiveSwitch"));
        compare(t.shown.length, 1);
        compare(t.current.title, "Kadıköy ferry");
        verify(findChild(t, "deleteNote").visible);
        mouseClick(findChild(t, "deleteNote"));
        compare(NotesStore.count, 2);
    }

    function test_typingSavesHalfASecondLater() {
        NotesStore.add("");
        const t = make();
        const editor = findChild(t, "noteEditor");
        verify(editor);
        editor.text = "first line\nmore";
        compare(Fixture.notesFile(), "");
        Fixture.advance(500);
        verify(Fixture.notesFile().indexOf("first line") >= 0);
        compare(t.current.title, "first line");
        compare(findChild(t, "changedText").text.length > 0, true);
    }
}
