import QtQuick
import QtTest
import Velmorix.Mail
import Velmorix.OrganiserTest

// The mail tab: the introduction, the list of letters with their rows, marking read on hover,
// the empty states and the wait for the first list.
TestCase {
    id: test
    name: "MailTab"
    width: 680
    height: 260
    visible: true
    when: windowShown

    Component {
        id: tab
        MailTab {
            width: 680
            height: 260
        }
    }

    function init() {
        Fixture.reset();
        Fixture.allowMail();
        MailCenter.setOn(false);
    }

    function make() {
        const t = createTemporaryObject(tab, test);
        verify(t);
        return t;
    }
    function shown(t, name) {
        const item = findChild(t, name);
        verify(item, "no " + name);
        return item.visible;
    }
    function rows(t) {
        const list = findChild(t, "letters");
        const out = [];
        for (let i = 0; i < list.contentItem.children.length; ++i) {
            const r = list.contentItem.children[i];
            if (r.letterId !== undefined && r.visible)
                out.push(r);
        }
        return out.sort((a, b) => a.y - b.y);
    }

    function test_introConnects() {
        const t = make();
        verify(shown(t, "mailIntro"));
        mouseClick(findChild(t, "connectMail"));
        verify(MailCenter.on);
        // Before the first list the tab waits; it never says the folders are missing.
        verify(shown(t, "mailWaiting"));
        verify(!shown(t, "mailAbsent"));
        tryVerify(() => shown(t, "mailNone"));
        compare(findChild(t, "mailNone").title, "All read");
    }

    function test_listOfTwoAccounts() {
        Fixture.deliver("work", 120, "\"Ayşe Yılmaz\" <ayse@example.com.tr>", "Sprint plan");
        Fixture.deliver("home", 30, "mary@example.net", "");
        Fixture.deliver("work", 7200, "", "Who sent this?");
        const t = make();
        MailCenter.setOn(true);
        tryVerify(() => shown(t, "mailList"));
        compare(findChild(t, "unreadHeader").text, "3 unread");
        let r = [];
        tryVerify(() => (r = rows(t)).length === 3);
        compare(r[0].name, "mary@example.net");
        compare(findChild(r[0], "subject").text, "No subject");
        compare(findChild(r[0], "account").text, "home");
        compare(findChild(r[0], "initial").text, "M");
        compare(r[1].name, "Ayşe Yılmaz");
        compare(findChild(r[1], "age").text, "2 min. ago");
        compare(r[2].name, "");
        compare(findChild(r[2], "initial").text, "?");

        // Hovering trades the age and account for the mark-read button.
        verify(!findChild(r[1], "markRead").visible);
        mouseMove(r[1], r[1].width - 20, r[1].height / 2);
        tryVerify(() => findChild(r[1], "markRead").visible);
        verify(!findChild(r[1], "account").visible);
        mouseClick(findChild(r[1], "markRead"));
        compare(MailCenter.unread, 2);
        tryVerify(() => rows(t).length === 2);
        compare(findChild(t, "unreadHeader").text, "2 unread");
    }

    function test_olderUnreadOnly() {
        // Thirteen letters in one INBOX, the twelve newest read: the oldest is counted, not listed.
        for (let i = 0; i < 12; ++i)
            Fixture.deliver("work", 10 + i, "a@b.example", "read " + i, true);
        Fixture.deliver("work", 100000, "a@b.example", "old");
        const t = make();
        MailCenter.setOn(true);
        tryVerify(() => shown(t, "mailNone"));
        compare(findChild(t, "mailNone").title, "Nothing new");
        compare(findChild(t, "mailNone").text, "1 older messages are unread.");
    }

    function test_noFolders() {
        Fixture.removeMail();
        const t = make();
        MailCenter.setOn(true);
        tryVerify(() => shown(t, "mailAbsent"));
        verify(findChild(t, "openMail").visible);
    }
}
