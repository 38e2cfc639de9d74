import QtQuick
import QtTest
import Velmorix.Core
import Velmorix.Agents
import Velmorix.Assistant
import Velmorix.Settings
import Velmorix.Terminals
import Velmorix.SettingsTest

// The settings form clicked through as a user does: each row writes its key at once, follows
// changes made elsewhere, and rows of features not built yet are shown but cannot be changed.
TestCase {
    id: test
    name: "SettingsForm"
    width: 480
    height: 560
    visible: true
    when: windowShown

    Component {
        id: formView
        SettingsView { width: 480; height: 560 }
    }

    property Item form: null

    function init() {
        Fixture.reset();
        form = createTemporaryObject(formView, test);
        verify(form);
    }

    function row(name) {
        const r = findChild(form, name);
        verify(r, "no row " + name);
        return r;
    }
    function part(rowName, name) {
        const p = findChild(row(rowName), name);
        verify(p, "no " + name + " in " + rowName);
        return p;
    }
    /// Scrolls the row into view and clicks the middle of its control.
    /// Waits until the form's layout is settled: wrapped lines take their heights in a later pass.
    function settle() {
        const sections = findChild(form, "sections");
        tryVerify(() => !isPolishScheduled(sections));
    }
    function click(item) {
        settle();
        form.reveal(item);
        settle();
        mouseClick(item);
    }
    function toggle(rowName) { click(part(rowName, "toggle")); }
    function choose(rowName, index) {
        const box = part(rowName, "picker");
        click(box);
        tryVerify(() => box.popup.opened);
        // The arrow keys move the highlight from the current choice; Return takes it.
        for (let i = Math.max(box.currentIndex, 0); i < index; ++i)
            keyClick(Qt.Key_Down);
        for (let i = Math.max(box.currentIndex, 0); i > index; --i)
            keyClick(Qt.Key_Up);
        keyClick(Qt.Key_Return);
        tryVerify(() => !box.popup.opened);
    }

    function test_defaults() {
        compare(part("login", "toggle").checked, false);
        const on = { followMouse: true, musicWings: true, badges: true, devices: false, realWave: false,
                     showClock: true, clipboardOn: false, hotkey: true, popOpen: true, sound: true };
        for (const name in on)
            compare(part(name, "toggle").checked, on[name], name);
        compare(part("hoverDelay", "picker").displayText, "A moment");
        compare(part("language", "picker").displayText, "English");
        verify(findChild(form, "glass").checked);
        verify(findChild(form, "swatch-black").chosen);
        for (const key of ["keySearch", "keyClipboard", "keyAssistant", "keyText", "keyError"])
            verify(row(key).visible, key);
        compare(row("keyTerminal").visible, SettingsForm.terminalsAllowed);
        compare(part("keySearch", "keys").text, "Alt+Space");
        compare(row("version").children.length > 0, true);
        compare(Fixture.settingsBytes().length, 0); // showing the form writes nothing
    }

    function test_sectionsInOrder() {
        const headers = [];
        for (const section of ["general", "notch", "shortcuts", "screenshots", "look", "assistant", "health",
                               "agents", "tabs", "about"])
            headers.push(findChild(row(section), "sectionHeader").text);
        compare(headers, ["General", "Notch size", "Shortcuts", "Screenshots", "Look", "Assistant", "Health",
                          "Coding agents", "Tabs", "About"]);
    }

    function test_toggleWritesItsKey_data() {
        return [
            { tag: "followMouse", row: "followMouse", key: "followMouse", off: "false", on: "true" },
            { tag: "showClock", row: "showClock", key: "showClock", off: "false", on: "true" },
            { tag: "hotkey", row: "hotkey", key: "hotkey", off: "false", on: "true" },
            { tag: "popOpen", row: "popOpen", key: "agentQuietOpen", off: "true", on: "false" },
            { tag: "sound", row: "sound", key: "agentNoSound", off: "true", on: "false" },
        ];
    }
    function test_toggleWritesItsKey(data) {
        const t = part(data.row, "toggle");
        verify(t.checked);
        toggle(data.row);
        compare(Fixture.stored(data.key), data.off);
        verify(!t.checked);
        toggle(data.row);
        compare(Fixture.stored(data.key), data.on);
        verify(t.checked);
    }

    function test_viewFollowsChangesMadeElsewhere() {
        Prefs.followMouse = false;
        Prefs.hotkey = false;
        AgentHub.sound = false;
        Prefs.glass = false;
        Prefs.palette = "ocean";
        Prefs.hoverDelay = 0.45;
        Prefs.extraWidth = 12.5;
        compare(part("followMouse", "toggle").checked, false);
        compare(part("hotkey", "toggle").checked, false);
        compare(part("sound", "toggle").checked, false);
        verify(findChild(form, "solid").checked);
        verify(findChild(form, "swatch-ocean").chosen);
        verify(!findChild(form, "swatch-black").chosen);
        compare(part("hoverDelay", "picker").displayText, "Longer");
        compare(part("width", "sizeText").text, "+12.5");
        // After a flip in the form, the toggle still follows the setting.
        toggle("followMouse");
        Prefs.followMouse = false;
        compare(part("followMouse", "toggle").checked, false);
    }

    function test_theTerminalSwitchFollowsTheTracker() {
        if (!SettingsForm.terminalsAllowed)
            skip("tmux is not installed");
        compare(part("terminals", "toggle").checked, TermCenter.on);
        const was = TermCenter.on;
        toggle("terminals");
        compare(TermCenter.on, !was);
        compare(Fixture.stored("terminals"), was ? "false" : "true");
        TermCenter.setOn(was);
        compare(part("terminals", "toggle").checked, was);
    }

    function test_aStoredKeyCanBeRemoved() {
        verify(!part("brain-claude", "removeKey").visible);
        Assistant.saveKeyFor("claude", "sk-ant-test-key");
        tryVerify(() => part("brain-claude", "removeKey").visible);
        verify(!part("brain-gpt", "removeKey").visible);
        click(part("brain-claude", "removeKey"));
        tryVerify(() => !part("brain-claude", "removeKey").visible);
        verify(!Assistant.hasKey("claude"));
    }

    function test_rowsOfFeaturesNotBuiltCannotBeChanged_data() {
        return [
            { tag: "musicWings", row: "musicWings", key: "musicWings", built: SettingsForm.musicBuilt },
            { tag: "badges", row: "badges", key: "badges", built: SettingsForm.badgesBuilt },
            { tag: "devices", row: "devices", key: "devices", built: SettingsForm.devicesBuilt },
            { tag: "realWave", row: "realWave", key: "realWave", built: SettingsForm.soundWaveBuilt },
            { tag: "clipboardOn", row: "clipboardOn", key: "clipboardOn", built: SettingsForm.clipboardBuilt },
            { tag: "shots", row: "shots", key: "shots", built: SettingsForm.shotsBuilt },
            { tag: "healthOn", row: "healthOn", key: "healthOn", built: SettingsForm.healthBuilt },
        ];
    }
    function test_rowsOfFeaturesNotBuiltCannotBeChanged(data) {
        if (data.built)
            skip("built: its own tests cover the row");
        const t = part(data.row, "toggle");
        const before = t.checked;
        verify(!t.enabled);
        toggle(data.row);
        compare(t.checked, before);
        compare(Fixture.stored(data.key), "(absent)");
    }

    function test_pickers() {
        choose("hoverDelay", 2);
        compare(Fixture.stored("hoverDelay"), "0.45");
        choose("hoverDelay", 0);
        compare(Fixture.stored("hoverDelay"), "0.05");
        choose("language", 2);
        compare(Fixture.stored("language"), "tr");
        tryCompare(findChild(row("general"), "sectionHeader"), "text", "Genel");
        compare(part("language", "picker").displayText, "Türkçe");
        compare(part("keySearch", "keys").text, "Alt+Boşluk");
        Prefs.extraWidth = 7.5;
        compare(part("width", "sizeText").text, "+7,5"); // the Turkish decimal mark
        choose("language", 0);
        compare(Fixture.stored("language"), "system");
    }

    function test_widthSliderSnapsToHalfPoints_data() {
        return [
            { tag: "7.3", row: "width", at: 7.3, stored: "7.5", shown: "+7.5" },
            { tag: "-20", row: "width", at: -20, stored: "-20", shown: "-20" },
            { tag: "2.24", row: "width", at: 2.24, stored: "2", shown: "+2" },
            { tag: "-0.2", row: "width", at: -0.2, stored: "0", shown: "0" },
            { tag: "height below", row: "height", at: -30, stored: "-6", shown: "-6" },
            { tag: "height above", row: "height", at: 99, stored: "16", shown: "+16" },
        ];
    }
    function test_widthSliderSnapsToHalfPoints(data) {
        Prefs.extraWidth = 5;
        Prefs.extraHeight = 5;
        const slider = part(data.row, "slider");
        form.reveal(slider);
        settle();
        // Drag the handle to where the value lies, as the pointer would.
        const handle = slider.handle.width;
        const span = slider.availableWidth - handle;
        const clamped = Math.max(slider.from, Math.min(slider.to, data.at));
        const x = slider.leftPadding + handle / 2 + (clamped - slider.from) / (slider.to - slider.from) * span;
        const y = slider.height / 2;
        mousePress(slider, slider.leftPadding + handle / 2 + slider.visualPosition * span, y);
        mouseMove(slider, x + (data.at > slider.to ? 50 : data.at < slider.from ? -50 : 0), y);
        mouseRelease(slider, x, y);
        compare(Fixture.stored(data.tag.startsWith("height") ? "extraHeight" : "extraWidth"), data.stored);
        compare(part(data.row, "sizeText").text, data.shown);
    }

    function test_reset() {
        const reset = findChild(row("notch"), "reset");
        verify(!reset.enabled);
        Prefs.extraHeight = -0.5;
        verify(reset.enabled);
        click(reset);
        compare(Fixture.stored("extraWidth"), "0");
        compare(Fixture.stored("extraHeight"), "0");
        verify(!reset.enabled);
    }

    function test_paletteAndMaterial() {
        click(findChild(form, "swatch-forest"));
        compare(Fixture.stored("palette"), "forest");
        verify(findChild(form, "swatch-forest").chosen);
        verify(!findChild(form, "swatch-black").chosen);
        click(findChild(form, "solid"));
        compare(Fixture.stored("glass"), "false");
        click(findChild(form, "glass"));
        compare(Fixture.stored("glass"), "true");
    }

    function test_lastShownTabCannotBeHidden() {
        const tabs = SettingsForm.tabs;
        for (let i = 0; i < tabs.length - 1; ++i)
            toggle("tab-" + tabs[i]);
        compare(Prefs.shownTabs, [tabs[tabs.length - 1]]);
        const last = part("tab-" + tabs[tabs.length - 1], "toggle");
        toggle("tab-" + tabs[tabs.length - 1]);
        verify(last.checked);
        compare(Prefs.shownTabs, [tabs[tabs.length - 1]]);
        toggle("tab-home");
        verify(part("tab-home", "toggle").checked);
        verify(Prefs.shownTabs.includes("home"));
        compare(Fixture.stored("hiddenTabs").split(",").length, tabs.length - 2);
    }

    function test_shortcutsOffHidesTheGlobalRows() {
        toggle("hotkey");
        for (const key of ["keySearch", "keyClipboard", "keyAssistant", "keyText", "keyError", "keyTerminal"])
            verify(!row(key).visible, key);
        toggle("hotkey");
        verify(row("keySearch").visible);
    }

    function test_openAtLogin() {
        toggle("login");
        verify(Fixture.loginEntryExists());
        verify(part("login", "toggle").checked);
        toggle("login");
        verify(!Fixture.loginEntryExists());
    }

    function test_disconnectingRemovesTheHooksAndStopsTheServer() {
        Fixture.offerClaudeFolder();
        const button = part("agent-claude", "link");
        compare(button.text, "Connect…");
        click(button);
        tryVerify(() => button.text === "Disconnect", 5000, Fixture.hubError());
        verify(Fixture.claudeSettings().includes("X-Velmorix-Key"));
        verify(Fixture.listening());
        click(button);
        tryCompare(button, "text", "Connect…");
        verify(!Fixture.claudeSettings().includes("X-Velmorix-Key"));
        verify(Fixture.claudeSettings().includes("opus"));
        verify(!Fixture.listening());
        verify(!AgentHub.linked.includes("claude"));
    }

    // A settings file the user or another version wrote: the form shows what the island does and
    // writes nothing back until the user changes something.
    function test_badSettingsFile_data() {
        return [
            { tag: "hoverDelay=abc", key: "hoverDelay", value: "abc", check: () => part("hoverDelay", "picker").displayText === "A moment" },
            { tag: "hoverDelay=0.3", key: "hoverDelay", value: "0.3", check: () => part("hoverDelay", "picker").displayText === "" },
            { tag: "extraWidth=1e308", key: "extraWidth", value: "1e308", check: () => part("width", "sizeText").text === "+60" && part("width", "slider").value === 60 },
            { tag: "extraHeight=nan", key: "extraHeight", value: "nan", check: () => part("height", "sizeText").text === "-6" },
            { tag: "unknown palette", key: "palette", value: "nope", check: () => findChild(form, "swatch-black").chosen },
            { tag: "unknown tabs", key: "hiddenTabs", value: "nope, music", check: () => !part("tab-music", "toggle").checked && part("tab-home", "toggle").checked },
            { tag: "a long language", key: "language", value: "x".repeat(5000), check: () => part("language", "picker").displayText === "Like the system" },
        ];
    }
    function test_badSettingsFile(data) {
        Fixture.storeRaw(data.key, data.value);
        const before = Fixture.settingsBytes();
        form = createTemporaryObject(formView, test);
        settle();
        verify(data.check(), data.tag);
        compare(Fixture.settingsBytes(), before);
    }

    function test_everyTabHiddenInTheFile() {
        Fixture.storeRaw("hiddenTabs", SettingsForm.tabs.join(", "));
        form = createTemporaryObject(formView, test);
        for (const tab of SettingsForm.tabs)
            verify(!part("tab-" + tab, "toggle").checked, tab);
        toggle("tab-code");
        verify(part("tab-code", "toggle").checked);
        compare(Prefs.shownTabs, ["code"]);
        toggle("tab-code"); // the only one shown stays
        verify(part("tab-code", "toggle").checked);
        compare(Prefs.shownTabs, ["code"]);
    }

    function test_keyboardWalksTheForm() {
        Fixture.activate(form);
        const first = part("login", "toggle");
        first.forceActiveFocus();
        keyClick(Qt.Key_Space);
        verify(Fixture.loginEntryExists());
        keyClick(Qt.Key_Tab);
        verify(part("followMouse", "toggle").activeFocus);
        keyClick(Qt.Key_Space);
        compare(Fixture.stored("followMouse"), "false");
        // Far down the form, the focused row is scrolled into view.
        const about = findChild(form, "licences");
        about.forceActiveFocus();
        const flick = findChild(form, "form");
        verify(flick.contentY > 0);
        keyClick(Qt.Key_Space);
        verify(findChild(form, "licenceText").visible);
    }
}
