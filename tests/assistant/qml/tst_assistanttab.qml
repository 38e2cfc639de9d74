import QtQuick
import QtTest
import Velmorix.Assistant
import Velmorix.AssistantTest

// The assistant tab: the connect card of a web brain without a key, the microphone button's
// faces through a listening period, and a typed question that fails into the error line.
TestCase {
    id: test
    name: "AssistantTab"
    width: 680
    height: 260
    visible: true
    when: windowShown

    Component {
        id: tab
        AssistantTab {
            width: 680
            height: 260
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

    function test_connect() {
        Assistant.brain = "claude";
        const t = make();
        const card = findChild(t, "connect");
        verify(card && card.visible);
        verify(!findChild(t, "conversation").visible);
        verify(findChild(card, "consent").text.indexOf("Anthropic (api.anthropic.com)") >= 0);
        const key = findChild(card, "keyField");
        compare(key.echoMode, TextInput.Password);
        const agree = findChild(card, "agree");
        verify(!agree.enabled);
        compare(agree.opacity, 0.5);
        key.text = "  sk-ant-test-0123456789  ";
        verify(agree.enabled);
        mouseClick(agree);
        tryCompare(Assistant, "ready", true);
        compare(Fixture.storedKey("claude"), "sk-ant-test-0123456789");
        verify(findChild(t, "conversation").visible);
        // Another brain starts with an empty card.
        Assistant.brain = "gpt";
        const other = findChild(t, "connect");
        compare(findChild(other, "keyField").text, "");
        verify(findChild(other, "consent").text.indexOf("OpenAI (api.openai.com)") >= 0);
    }

    function test_micFaces() {
        const t = make();
        const mic = findChild(t, "mic");
        compare(mic.symbol, "mic.fill");
        compare(mic.label, "Speak");
        mouseClick(findChild(mic, "micArea"));
        compare(Assistant.state, 1);
        verify(Fixture.listening());
        compare(mic.symbol, "waveform");
        compare(mic.label, "Stop");
        Fixture.sound(1);
        fuzzyCompare(mic.pulse, 1.18, 1e-9); // 1 + 0.4 (one smoothed reading of full scale) × 0.45
        Fixture.hear("what time is it");
        compare(mic.symbol, "arrow.up");
        verify(findChild(t, "heardBubble").visible);
        mouseClick(findChild(mic, "micArea")); // sends it
        compare(Assistant.state, 2);
        verify(!Fixture.listening());
        compare(mic.symbol, "stop.fill");
        compare(mic.pulse, 1);
        verify(findChild(t, "thinking").visible);
        // Nobody answers on the local port: the question goes and the error line says why.
        tryVerify(() => findChild(t, "errorLine").visible, 5000);
        compare(Assistant.state, 0);
        compare(mic.symbol, "mic.fill");
    }

    function test_readAloudAndClear() {
        const t = make();
        const read = findChild(t, "readAloud");
        compare(read.icon, "speaker.wave.2.fill");
        mouseClick(read);
        compare(Assistant.spoken, false);
        compare(read.icon, "speaker.slash.fill");
        compare(read.label, "Read answers aloud");
        verify(!findChild(t, "modelMenu").visible); // the local brain has no model table
        findChild(t, "typedField").text = "hello";
        Assistant.ask("hello");
        mouseClick(findChild(t, "clearTalk"));
        compare(Assistant.state, 0);
        compare(Assistant.turns.count, 0);
    }
}
