<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR" sourcelanguage="en">
    <context>
        <name>AgentHub</name>
        <message>
            <source>Velmorix hook key</source>
            <translation>Velmorix kanca anahtarı</translation>
        </message>
        <message>
            <source>Velmorix couldn't read its hook key from the keyring. Unlock the keyring and try again.</source>
            <translation>Velmorix kanca anahtarını anahtarlıktan okuyamadı. Anahtarlığın kilidini açıp yeniden dene.</translation>
        </message>
        <message>
            <source>Wants you to check the plan</source>
            <translation>Planı onaylamanı istiyor</translation>
        </message>
        <message>
            <source>Is asking you a question</source>
            <translation>Sana bir soru soruyor</translation>
        </message>
        <message>
            <source>Stopped</source>
            <translation>Durduruldu</translation>
        </message>
        <message>
            <source>%1: done</source>
            <translation>%1: bitti</translation>
        </message>
        <message>
            <source>Another Velmorix is already answering your agents' hooks.</source>
            <translation>Ajanlarının kancalarını zaten başka bir Velmorix yanıtlıyor.</translation>
        </message>
        <message>
            <source>Velmorix couldn't listen for hooks at %1.</source>
            <translation>Velmorix kancaları %1 üzerinde dinleyemedi.</translation>
        </message>
        <message>
            <source>Velmorix doesn't listen for hooks in %1: the folder must be yours alone and not a link.</source>
            <translation>Velmorix kancaları %1 içinde dinlemiyor: klasör yalnızca senin olmalı ve bir bağlantı olmamalı.</translation>
        </message>
    </context>
    <context>
        <name>AgentList</name>
        <message>
            <source>Try again</source>
            <translation>Tekrar dene</translation>
        </message>
        <message>
            <source>Waiting for an agent</source>
            <translation>Ajan bekleniyor</translation>
        </message>
        <message>
            <source>Start a new session in the terminal, it shows up here.
Codex asks you to trust the hooks once: type /hooks.</source>
            <translation>Terminalde yeni oturum aç, burada görünür.
Codex kancalara bir kez güvenmeni ister: /hooks yaz.</translation>
        </message>
        <message>
            <source>Working</source>
            <translation>Çalışıyor</translation>
        </message>
        <message>
            <source>Needs you</source>
            <translation>Seni bekliyor</translation>
        </message>
        <message>
            <source>Done</source>
            <translation>Bitti</translation>
        </message>
        <message>
            <source>Idle</source>
            <translation>Boşta</translation>
        </message>
        <message>
            <source>The hooks in %1's settings belong to another Velmorix installation. Connect it again.</source>
            <translation>%1 ayarlarındaki kancalar başka bir Velmorix kurulumuna ait. Yeniden bağla.</translation>
        </message>
        <message>
            <source>Connect</source>
            <translation>Bağla</translation>
        </message>
    </context>
    <context>
        <name>AgentRow</name>
        <message>
            <source>Brings its terminal to the front</source>
            <translation>Terminalini öne getirir</translation>
        </message>
        <message>
            <source>Remove from the list</source>
            <translation>Listeden çıkar</translation>
        </message>
    </context>
    <context>
        <name>AgentWing</name>
        <message>
            <source>An agent needs you</source>
            <translation>Ajan seni bekliyor</translation>
        </message>
        <message>
            <source>A terminal finished</source>
            <translation>Bir terminal bitti</translation>
        </message>
        <message>
            <source>Agent working</source>
            <translation>Ajan çalışıyor</translation>
        </message>
    </context>
    <context>
        <name>ApprovalCard</name>
        <message>
            <source>Ask in the terminal</source>
            <translation>Terminalde sor</translation>
        </message>
        <message>
            <source>Deny</source>
            <translation>Reddet</translation>
        </message>
        <message>
            <source>Allow once</source>
            <translation>Bir kez izin ver</translation>
        </message>
    </context>
    <context>
        <name>CodeTab</name>
        <message>
            <source>%1: wants to run this</source>
            <translation>%1: bunu çalıştırmak istiyor</translation>
        </message>
        <message>
            <source>%1: wants to use %2</source>
            <translation>%1: %2 kullanmak istiyor</translation>
        </message>
        <message>
            <source>%1 lines, scroll to see all</source>
            <translation>%1 satır, tamamı için kaydır</translation>
        </message>
        <message>
            <source>%1 characters not shown</source>
            <translation>%1 karakter gösterilmiyor</translation>
        </message>
        <message>
            <source>%1 more</source>
            <translation>%1 tane daha</translation>
        </message>
        <message>
            <source>%1 sec. ago</source>
            <translation>%1 sn. önce</translation>
        </message>
        <message>
            <source>%1 min. ago</source>
            <translation>%1 dk. önce</translation>
        </message>
        <message>
            <source>%1 hr. ago</source>
            <translation>%1 sa. önce</translation>
        </message>
        <message>
            <source>%1 days ago</source>
            <translation>%1 gün önce</translation>
        </message>
        <message>
            <source>Agents</source>
            <translation>Ajanlar</translation>
        </message>
        <message>
            <source>Catch an error</source>
            <translation>Hatayı yakala</translation>
        </message>
        <message>
            <source>Drag over an error on the screen. It is copied as a ready prompt. Ctrl+Alt+E</source>
            <translation>Ekrandaki hatanın üstünden sürükle, hazır istem olarak kopyalansın. Ctrl+Alt+E</translation>
        </message>
        <message>
            <source>Not available yet</source>
            <translation>Henüz kullanılamıyor</translation>
        </message>
        <message>
            <source>Terminals</source>
            <translation>Terminaller</translation>
        </message>
        <message>
            <source>Prompts</source>
            <translation>Komutlar</translation>
        </message>
        <message>
            <source>Sites</source>
            <translation>Siteler</translation>
        </message>
    </context>
    <context>
        <name>GearButton</name>
        <message>
            <source>Settings, update %1 is ready</source>
            <translation>Ayarlar, %1 güncellemesi hazır</translation>
        </message>
        <message>
            <source>Settings</source>
            <translation>Ayarlar</translation>
        </message>
    </context>
    <context>
        <name>HookTexts</name>
        <message>
            <source>Paste it with Ctrl+V</source>
            <translation>Ctrl+V ile yapıştır</translation>
        </message>
    </context>
    <context>
        <name>Hooks</name>
        <message>
            <source>Couldn't read %1: %2</source>
            <translation>%1 okunamadı: %2</translation>
        </message>
        <message>
            <source>Couldn't write %1: %2</source>
            <translation>%1 yazılamadı: %2</translation>
        </message>
        <message>
            <source>The settings file isn't valid JSON, so it was left as it is.</source>
            <translation>Ayar dosyası geçerli JSON değil, dokunulmadı.</translation>
        </message>
        <message>
            <source>Velmorix couldn't keep its hook key, so nothing was changed.</source>
            <translation>Velmorix kanca anahtarını saklayamadı, hiçbir şey değiştirilmedi.</translation>
        </message>
        <message>
            <source>it is a link to a file that doesn't exist</source>
            <translation>var olmayan bir dosyaya bağlantı</translation>
        </message>
        <message>
            <source>it kept changing while Velmorix was writing it</source>
            <translation>Velmorix yazarken değişip durdu</translation>
        </message>
        <message>
            <source>Velmorix can't use %1 for its hook socket: the path must be at most 107 bytes long and hold only letters, digits, ".", "_", "-" and "/".</source>
            <translation>Velmorix kanca soketi için %1 yolunu kullanamıyor: yol en çok 107 bayt uzunluğunda olmalı ve yalnızca harf, rakam, ".", "_", "-" ve "/" içermeli.</translation>
        </message>
    </context>
    <context>
        <name>LinkCard</name>
        <message>
            <source>See when it works, finishes or needs you. Allow commands from here.</source>
            <translation>Çalıştığını, bitirdiğini, seni beklediğini gör. Komutlara buradan izin ver.</translation>
        </message>
        <message>
            <source>Connect</source>
            <translation>Bağla</translation>
        </message>
        <message>
            <source>Copy setup prompt</source>
            <translation>Kurulum istemini kopyala</translation>
        </message>
        <message>
            <source>Paste it into the agent and it sets itself up.</source>
            <translation>Ajana yapıştır, kurulumu kendisi yapsın.</translation>
        </message>
    </context>
    <context>
        <name>Linking</name>
        <message>
            <source>Connect</source>
            <translation>Bağla</translation>
        </message>
        <message>
            <source>Velmorix adds its own lines to %1 in the %2 folder and keeps a backup next to it. Just press Connect.</source>
            <translation>Velmorix, %2 klasöründeki %1 dosyasına kendi satırlarını ekler, yanına yedek bırakır. Bağla'ya basman yeter.</translation>
        </message>
        <message>
            <source>That isn't the %1 folder.</source>
            <translation>Bu, %1 klasörü değil.</translation>
        </message>
        <message>
            <source>There is no %1 folder yet. %2 makes it the first time it runs: start it once, then press Connect.</source>
            <translation>%1 klasörü henüz yok. %2 onu ilk çalıştığında oluşturur: bir kez başlat, sonra Bağla'ya bas.</translation>
        </message>
    </context>
    <context>
        <name>Meeting</name>
        <message>
            <source>now</source>
            <translation>şimdi</translation>
        </message>
        <message>
            <source>in %1 min</source>
            <translation>%1 dk sonra</translation>
        </message>
        <message>
            <source>Now</source>
            <translation>Şimdi</translation>
        </message>
        <message>
            <source>%1 min</source>
            <translation>%1 dk</translation>
        </message>
    </context>
    <context>
        <name>PopupView</name>
        <message>
            <source>Go</source>
            <translation>Git</translation>
        </message>
    </context>
    <context>
        <name>Tab</name>
        <message>
            <source>Overview</source>
            <translation>Özet</translation>
        </message>
        <message>
            <source>Code</source>
            <translation>Kod</translation>
        </message>
        <message>
            <source>Assistant</source>
            <translation>Asistan</translation>
        </message>
        <message>
            <source>Music</source>
            <translation>Müzik</translation>
        </message>
        <message>
            <source>Mail</source>
            <translation>Mail</translation>
        </message>
        <message>
            <source>Search</source>
            <translation>Ara</translation>
        </message>
        <message>
            <source>Calendar</source>
            <translation>Takvim</translation>
        </message>
        <message>
            <source>To-do</source>
            <translation>Yapılacaklar</translation>
        </message>
        <message>
            <source>Notes</source>
            <translation>Notlar</translation>
        </message>
        <message>
            <source>Clipboard</source>
            <translation>Pano</translation>
        </message>
        <message>
            <source>File shelf</source>
            <translation>Dosya rafı</translation>
        </message>
        <message>
            <source>Tools</source>
            <translation>Araçlar</translation>
        </message>
        <message>
            <source>Health</source>
            <translation>Sağlık</translation>
        </message>
        <message>
            <source>Computer &amp; timer</source>
            <translation>Bilgisayar ve sayaç</translation>
        </message>
    </context>
    <context>
        <name>TabSlot</name>
        <message>
            <source>Nothing to show here yet.</source>
            <translation>Burada henüz gösterilecek bir şey yok.</translation>
        </message>
    </context>
    <context>
        <name>TermCenter</name>
        <message>
            <source>Finished, your turn</source>
            <translation>Bitti, sıra sende</translation>
        </message>
    </context>
    <context>
        <name>TermList</name>
        <message>
            <source>Find the right terminal</source>
            <translation>Doğru terminali bul</translation>
        </message>
        <message>
            <source>All your tmux panes by topic. One click brings the right one.
When one finishes, you see which.</source>
            <translation>Bütün tmux bölmelerin konusuyla. Tek tıkla doğru bölme gelir.
Biri bitince hangisi olduğunu görürsün.</translation>
        </message>
        <message>
            <source>Show my terminals</source>
            <translation>Terminallerimi göster</translation>
        </message>
        <message>
            <source>Terminal access is off</source>
            <translation>Terminal izni kapalı</translation>
        </message>
        <message>
            <source>The tmux server belongs to another user or does not let Velmorix in.</source>
            <translation>tmux sunucusu başka bir kullanıcının ya da Velmorix'i içeri almıyor.</translation>
        </message>
        <message>
            <source>Try again</source>
            <translation>Yeniden dene</translation>
        </message>
        <message>
            <source>No Terminal window</source>
            <translation>Açık Terminal penceresi yok</translation>
        </message>
        <message>
            <source>Velmorix sees the shells you run inside tmux. Start one with "tmux" and it shows here.</source>
            <translation>Velmorix tmux içinde çalıştırdığın kabukları görür. "tmux" ile birini başlat, burada görünür.</translation>
        </message>
    </context>
    <context>
        <name>TermRow</name>
        <message>
            <source>Brings this window to the front</source>
            <translation>Bu pencereyi öne getirir</translation>
        </message>
        <message>
            <source>minimized</source>
            <translation>küçültülmüş</translation>
        </message>
        <message>
            <source>Finished</source>
            <translation>Bitti, bekliyor</translation>
        </message>
        <message>
            <source>Working</source>
            <translation>Çalışıyor</translation>
        </message>
        <message>
            <source>Ready</source>
            <translation>Hazır</translation>
        </message>
        <message>
            <source>Open</source>
            <translation>Açık</translation>
        </message>
    </context>
    <context>
        <name>TextRecognition</name>
        <message>
            <source>Text recognition is not installed.</source>
            <translation>Metin tanıma kurulu değil.</translation>
        </message>
        <message>
            <source>The image is empty.</source>
            <translation>Görüntü boş.</translation>
        </message>
        <message>
            <source>Text recognition could not load its language data (%1).</source>
            <translation>Metin tanıma dil verilerini yükleyemedi (%1).</translation>
        </message>
        <message>
            <source>Text recognition failed.</source>
            <translation>Metin tanıma başarısız oldu.</translation>
        </message>
    </context>
    <context>
        <name>velmorix::AppDelegate</name>
        <message>
            <source>Velmorix lives up here</source>
            <translation>Velmorix burada duruyor</translation>
        </message>
        <message>
            <source>Move the pointer to the top to open it</source>
            <translation>Açmak için fareyi yukarı götür</translation>
        </message>
        <message>
            <source>Open Velmorix</source>
            <translation>Velmorix'i aç</translation>
        </message>
        <message>
            <source>Talk to the assistant</source>
            <translation>Asistanla konuş</translation>
        </message>
        <message>
            <source>Text from the screen</source>
            <translation>Ekrandan metin al</translation>
        </message>
        <message>
            <source>Settings…</source>
            <translation>Ayarlar…</translation>
        </message>
        <message>
            <source>Check for updates…</source>
            <translation>Güncellemeleri denetle…</translation>
        </message>
        <message>
            <source>Quit Velmorix</source>
            <translation>Velmorix'ten çık</translation>
        </message>
        <message>
            <source>Velmorix Settings</source>
            <translation>Velmorix Ayarları</translation>
        </message>
        <message>
            <source>Not available yet</source>
            <translation>Henüz kullanılamıyor</translation>
        </message>
    </context>
    <context>
        <name>velmorix::MainMenu</name>
        <message>
            <source>Quit Velmorix</source>
            <translation>Velmorix'ten çık</translation>
        </message>
        <message>
            <source>Close window</source>
            <translation>Pencereyi kapat</translation>
        </message>
    </context>
</TS>
