<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR" sourcelanguage="en">
    <context>
        <name>AboutSection</name>
        <message>
            <source>About</source>
            <translation>Hakkında</translation>
        </message>
        <message>
            <source>Version</source>
            <translation>Sürüm</translation>
        </message>
        <message>
            <source>Symbols from GNOME's Adwaita icon theme. Built with Qt.</source>
            <translation>Simgeler GNOME'un Adwaita simge temasından. Qt ile yapıldı.</translation>
        </message>
        <message>
            <source>Licences</source>
            <translation>Lisanslar</translation>
        </message>
    </context>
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
        <name>AgentsSection</name>
        <message>
            <source>Coding agents</source>
            <translation>Kod ajanları</translation>
        </message>
        <message>
            <source>Disconnect</source>
            <translation>Bağlantıyı kes</translation>
        </message>
        <message>
            <source>Connect…</source>
            <translation>Bağla…</translation>
        </message>
        <message>
            <source>List terminal windows and tell me which one finished</source>
            <translation>Terminal pencerelerini listele, hangisi bitti söyle</translation>
        </message>
        <message>
            <source>Open when an agent asks for permission</source>
            <translation>Ajan izin isteyince açıl</translation>
        </message>
        <message>
            <source>Sound when it finishes or needs you</source>
            <translation>Bitince ya da seni bekleyince ses çal</translation>
        </message>
    </context>
    <context>
        <name>Ago</name>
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
            <source>1 day ago</source>
            <translation>1 gün önce</translation>
        </message>
        <message>
            <source>%1 days ago</source>
            <translation>%1 gün önce</translation>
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
        <name>Assistant</name>
        <message>
            <source>Add your API key first.</source>
            <translation>Önce API anahtarını ekle.</translation>
        </message>
        <message>
            <source>No answer came back.</source>
            <translation>Yanıt gelmedi.</translation>
        </message>
        <message>
            <source>Velmorix API key for %1</source>
            <translation>%1 için Velmorix API anahtarı</translation>
        </message>
        <message>
            <source>The key couldn't be saved to the keyring.</source>
            <translation>Anahtar anahtarlığa kaydedilemedi.</translation>
        </message>
        <message>
            <source>The key couldn't be removed from the keyring.</source>
            <translation>Anahtar anahtarlıktan silinemedi.</translation>
        </message>
        <message>
            <source>This computer</source>
            <translation>Bu bilgisayar</translation>
        </message>
        <message>
            <source>a model on this computer</source>
            <translation>bu bilgisayardaki bir model</translation>
        </message>
        <message>
            <source>That key is too long to be an API key.</source>
            <translation>Bu anahtar bir API anahtarı olamayacak kadar uzun.</translation>
        </message>
        <message>
            <source>An API key holds only letters, digits and punctuation of plain ASCII.</source>
            <translation>API anahtarında yalnızca düz ASCII harfleri, rakamlar ve noktalama işaretleri olur.</translation>
        </message>
        <message>
            <source>No connection.</source>
            <translation>Bağlantı yok.</translation>
        </message>
        <message>
            <source>Start a language-model server on this computer, or pick another assistant.</source>
            <translation>Bu bilgisayarda bir dil modeli sunucusu başlat ya da başka bir asistan seç.</translation>
        </message>
        <message>
            <source>The model on this computer couldn't answer this. Try another assistant.</source>
            <translation>Bu bilgisayardaki model bunu yanıtlayamadı. Başka bir asistan dene.</translation>
        </message>
        <message>
            <source>%1 declined to answer this.</source>
            <translation>%1 bunu yanıtlamayı reddetti.</translation>
        </message>
        <message>
            <source>The answer was cut short.</source>
            <translation>Yanıt yarıda kesildi.</translation>
        </message>
        <message>
            <source>%1 didn't accept the API key.</source>
            <translation>%1 API anahtarını kabul etmedi.</translation>
        </message>
        <message>
            <source>Your %1 API account has no credit left or is over its quota.</source>
            <translation>%1 API hesabında kredi bitmiş ya da kota dolmuş.</translation>
        </message>
        <message>
            <source>This model isn't open to your account. Pick another one.</source>
            <translation>Bu model hesabına açık değil. Başka bir model seç.</translation>
        </message>
        <message>
            <source>Too many requests. Wait a moment and try again.</source>
            <translation>Çok sık istek gitti. Biraz bekleyip yeniden dene.</translation>
        </message>
        <message>
            <source>%1 isn't answering right now. Try again shortly.</source>
            <translation>%1 şu an yanıt vermiyor. Birazdan yeniden dene.</translation>
        </message>
        <message>
            <source>Speech recognition isn't ready.</source>
            <translation>Konuşma tanıma hazır değil.</translation>
        </message>
        <message>
            <source>No microphone found.</source>
            <translation>Mikrofon bulunamadı.</translation>
        </message>
        <message>
            <source>The microphone couldn't be opened.</source>
            <translation>Mikrofon açılamadı.</translation>
        </message>
    </context>
    <context>
        <name>AssistantSection</name>
        <message>
            <source>Assistant</source>
            <translation>Asistan</translation>
        </message>
        <message>
            <source>Remove key</source>
            <translation>Anahtarı sil</translation>
        </message>
        <message>
            <source>Not connected</source>
            <translation>Bağlı değil</translation>
        </message>
        <message>
            <source>Unread mail from your mail folders</source>
            <translation>Mail klasörlerindeki okunmamışlar</translation>
        </message>
    </context>
    <context>
        <name>AssistantTab</name>
        <message>
            <source>On this computer, free</source>
            <translation>Bu bilgisayarda, ücretsiz</translation>
        </message>
        <message>
            <source>Listening…</source>
            <translation>Dinliyorum…</translation>
        </message>
        <message>
            <source>Ask anything</source>
            <translation>Ne istersen sor</translation>
        </message>
        <message>
            <source>Press the microphone or Ctrl+Alt+A and speak.</source>
            <translation>Mikrofona ya da Ctrl+Alt+A'ya bas, konuş.</translation>
        </message>
        <message>
            <source>or type</source>
            <translation>ya da yaz</translation>
        </message>
        <message>
            <source>Stop reading answers aloud</source>
            <translation>Yanıtları sesli okuma</translation>
        </message>
        <message>
            <source>Read answers aloud</source>
            <translation>Yanıtları sesli oku</translation>
        </message>
        <message>
            <source>Model</source>
            <translation>Model</translation>
        </message>
        <message>
            <source>Clear the talk</source>
            <translation>Sohbeti sil</translation>
        </message>
    </context>
    <context>
        <name>CalendarTab</name>
        <message>
            <source>Delete</source>
            <translation>Sil</translation>
        </message>
        <message>
            <source>All day</source>
            <translation>Tüm gün</translation>
        </message>
        <message>
            <source>Nothing on this day.</source>
            <translation>Bu güne bir şey yok.</translation>
        </message>
        <message>
            <source>Show my calendar's events</source>
            <translation>Takvim etkinliklerimi göster</translation>
        </message>
        <message>
            <source>Add a time: 6pm, tomorrow 9:30, in 5 min</source>
            <translation>Saat ekle: 18:00, yarın 9.30, 5 dk sonra</translation>
        </message>
        <message>
            <source>call mum 6pm</source>
            <translation>annemi ara 18:00</translation>
        </message>
        <message>
            <source>Today</source>
            <translation>Bugün</translation>
        </message>
        <message>
            <source>Previous month</source>
            <translation>Önceki ay</translation>
        </message>
        <message>
            <source>Next month</source>
            <translation>Sonraki ay</translation>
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
        <name>Connect</name>
        <message>
            <source>Connect %1</source>
            <translation>%1 bağla</translation>
        </message>
        <message>
            <source>What you say or type here, and the talk so far, is sent as text to %1 (%2) to get an answer. Your voice itself never leaves this computer. Nothing is sent until you agree.</source>
            <translation>Burada söylediğin ya da yazdığın metin ve sohbetin geçmişi, yanıt almak için %1 şirketine (%2) gönderilir. Sesin bu bilgisayardan çıkmaz. Sen kabul etmeden hiçbir şey gitmez.</translation>
        </message>
        <message>
            <source>Your %1 API key</source>
            <translation>%1 API anahtarın</translation>
        </message>
        <message>
            <source>%1 bills API use to your own account; a chat subscription doesn't cover it. The key stays in this computer's keyring.</source>
            <translation>API kullanımını %1 kendi hesabına yazar, sohbet aboneliği bunu kapsamaz. Anahtar bu bilgisayarın anahtarlığında durur.</translation>
        </message>
        <message>
            <source>Agree and connect</source>
            <translation>Kabul et ve bağla</translation>
        </message>
        <message>
            <source>Get a key</source>
            <translation>Anahtar al</translation>
        </message>
    </context>
    <context>
        <name>CountdownTimer</name>
        <message>
            <source>Focus</source>
            <translation>Odak</translation>
        </message>
        <message>
            <source>Break</source>
            <translation>Mola</translation>
        </message>
        <message>
            <source>Timer</source>
            <translation>Sayaç</translation>
        </message>
        <message>
            <source>Take a break</source>
            <translation>Mola zamanı</translation>
        </message>
        <message>
            <source>5 minutes, starting now</source>
            <translation>5 dakika, şimdi başladı</translation>
        </message>
        <message>
            <source>Break's over</source>
            <translation>Mola bitti</translation>
        </message>
        <message>
            <source>Ready for another round?</source>
            <translation>Bir tur daha var mı?</translation>
        </message>
        <message>
            <source>Time's up</source>
            <translation>Süre doldu</translation>
        </message>
        <message>
            <source>%1 minute timer</source>
            <translation>%1 dakikalık sayaç</translation>
        </message>
    </context>
    <context>
        <name>Dictation</name>
        <message>
            <source>Allow the microphone and speech recognition in your desktop's settings.</source>
            <translation>Masaüstünün ayarlarından mikrofona ve konuşma tanımaya izin ver.</translation>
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
        <name>GeneralSection</name>
        <message>
            <source>General</source>
            <translation>Genel</translation>
        </message>
        <message>
            <source>Open at login</source>
            <translation>Açılışta başlat</translation>
        </message>
        <message>
            <source>Follow the pointer to other screens</source>
            <translation>Fareyle öteki ekranlara geç</translation>
        </message>
        <message>
            <source>Show the song while music plays</source>
            <translation>Müzik çalarken şarkıyı göster</translation>
        </message>
        <message>
            <source>Show mute and power changes</source>
            <translation>Sessize alma ve pil değişimini göster</translation>
        </message>
        <message>
            <source>Show Bluetooth devices as they connect</source>
            <translation>Bluetooth aygıtı bağlanınca göster</translation>
        </message>
        <message>
            <source>Move the bars with the real sound</source>
            <translation>Çubuklar gerçek sesle oynasın</translation>
        </message>
        <message>
            <source>Needs the system audio permission. Sound is only measured, never kept.</source>
            <translation>Sistem sesi izni ister. Ses yalnızca ölçülür, saklanmaz.</translation>
        </message>
        <message>
            <source>Clock on screens without a notch</source>
            <translation>Çentiksiz ekranda saat</translation>
        </message>
        <message>
            <source>Clipboard history</source>
            <translation>Pano geçmişi</translation>
        </message>
        <message>
            <source>Opens after</source>
            <translation>Açılma süresi</translation>
        </message>
        <message>
            <source>At once</source>
            <translation>Hemen</translation>
        </message>
        <message>
            <source>A moment</source>
            <translation>Kısa</translation>
        </message>
        <message>
            <source>Longer</source>
            <translation>Uzun</translation>
        </message>
        <message>
            <source>Language</source>
            <translation>Dil</translation>
        </message>
        <message>
            <source>Like the system</source>
            <translation>Sistemin dili</translation>
        </message>
    </context>
    <context>
        <name>HealthSection</name>
        <message>
            <source>Health</source>
            <translation>Sağlık</translation>
        </message>
        <message>
            <source>Look after me during the day</source>
            <translation>Gün içinde bana göz kulak ol</translation>
        </message>
        <message>
            <source>Quiet in calls, full screen and focus time. Everything stays on this computer.</source>
            <translation>Görüşmede, tam ekranda ve odak süresinde susar. Her şey bu bilgisayarda kalır.</translation>
        </message>
        <message>
            <source>General wellness reminders, not medical advice. If you have pain or a condition, ask your doctor first.</source>
            <translation>Genel sağlık hatırlatmasıdır, tıbbi tavsiye değildir. Ağrın ya da rahatsızlığın varsa önce doktoruna sor.</translation>
        </message>
    </context>
    <context>
        <name>HomeTab</name>
        <message>
            <source>late</source>
            <translation>gecikti</translation>
        </message>
        <message>
            <source>Previous</source>
            <translation>Önceki</translation>
        </message>
        <message>
            <source>Pause</source>
            <translation>Duraklat</translation>
        </message>
        <message>
            <source>Play</source>
            <translation>Çal</translation>
        </message>
        <message>
            <source>Next</source>
            <translation>Sonraki</translation>
        </message>
        <message>
            <source>Nothing is playing</source>
            <translation>Çalan bir şey yok</translation>
        </message>
        <message>
            <source>Open Music</source>
            <translation>Müzik'i aç</translation>
        </message>
        <message>
            <source>Focus</source>
            <translation>Odak</translation>
        </message>
        <message>
            <source>Stop</source>
            <translation>Durdur</translation>
        </message>
        <message>
            <source>Start 25 min</source>
            <translation>25 dk başlat</translation>
        </message>
        <message>
            <source>Mark as done</source>
            <translation>Yapıldı yap</translation>
        </message>
        <message>
            <source>Join</source>
            <translation>Katıl</translation>
        </message>
        <message>
            <source>Nothing left for today</source>
            <translation>Bugün için bir şey kalmadı</translation>
        </message>
        <message>
            <source>Computer</source>
            <translation>Bilgisayar</translation>
        </message>
        <message>
            <source>Processor</source>
            <translation>İşlemci</translation>
        </message>
        <message>
            <source>Memory</source>
            <translation>Bellek</translation>
        </message>
        <message>
            <source>Charging</source>
            <translation>Şarjda</translation>
        </message>
        <message>
            <source>Battery</source>
            <translation>Pil</translation>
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
        <name>LetterRow</name>
        <message>
            <source>Opens in your mail program</source>
            <translation>Posta programında açar</translation>
        </message>
        <message>
            <source>No subject</source>
            <translation>Konu yok</translation>
        </message>
        <message>
            <source>Mark as read</source>
            <translation>Okundu yap</translation>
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
        <name>LookSection</name>
        <message>
            <source>Look</source>
            <translation>Görünüm</translation>
        </message>
        <message>
            <source>Material</source>
            <translation>Malzeme</translation>
        </message>
        <message>
            <source>Glass</source>
            <translation>Cam</translation>
        </message>
        <message>
            <source>Solid</source>
            <translation>Düz</translation>
        </message>
    </context>
    <context>
        <name>MailCenter</name>
        <message>
            <source>No subject</source>
            <translation>Konu yok</translation>
        </message>
    </context>
    <context>
        <name>MailTab</name>
        <message>
            <source>Your unread mail, up here</source>
            <translation>Okunmamış postan burada</translation>
        </message>
        <message>
            <source>Connect your mail folders</source>
            <translation>Posta klasörlerini bağla</translation>
        </message>
        <message>
            <source>Mail access is off</source>
            <translation>Posta izni kapalı</translation>
        </message>
        <message>
            <source>Velmorix may not read your mail folders. Let your user read them, then try again.</source>
            <translation>Velmorix posta klasörlerini okuyamıyor. Kullanıcına okuma izni ver, sonra yeniden dene.</translation>
        </message>
        <message>
            <source>Try again</source>
            <translation>Yeniden dene</translation>
        </message>
        <message>
            <source>No mail folders</source>
            <translation>Posta klasörü yok</translation>
        </message>
        <message>
            <source>Unread mail shows here while your mail sync keeps your mail folders in ~/Mail, ~/.mail or ~/Maildir.</source>
            <translation>Posta eşitleyicin posta klasörlerini ~/Mail, ~/.mail ya da ~/Maildir içinde tuttukça okunmamışlar burada görünür.</translation>
        </message>
        <message>
            <source>Open Mail</source>
            <translation>Postayı aç</translation>
        </message>
        <message>
            <source>%1 unread</source>
            <translation>%1 okunmamış</translation>
        </message>
        <message>
            <source>Nothing new</source>
            <translation>Yeni ileti yok</translation>
        </message>
        <message>
            <source>All read</source>
            <translation>Hepsi okundu</translation>
        </message>
        <message>
            <source>%1 older messages are unread.</source>
            <translation>%1 eski ileti okunmamış.</translation>
        </message>
        <message>
            <source>New mail will show here.</source>
            <translation>Yeni posta burada görünür.</translation>
        </message>
        <message>
            <source>Velmorix reads who wrote and the subject from your mail folders. It reads no message text, and nothing leaves this computer.</source>
            <translation>Velmorix, posta klasörlerinden kimin yazdığını ve konuyu okur. İleti metnini okumaz, hiçbir şey bu bilgisayardan çıkmaz.</translation>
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
        <name>MicButton</name>
        <message>
            <source>Speak</source>
            <translation>Konuş</translation>
        </message>
        <message>
            <source>Stop</source>
            <translation>Durdur</translation>
        </message>
    </context>
    <context>
        <name>NotchSection</name>
        <message>
            <source>Notch size</source>
            <translation>Çentik boyutu</translation>
        </message>
        <message>
            <source>Width</source>
            <translation>Genişlik</translation>
        </message>
        <message>
            <source>Height</source>
            <translation>Yükseklik</translation>
        </message>
        <message>
            <source>Changes the closed notch as you drag. Use it if the black does not line up with your screen's notch.</source>
            <translation>Kapalı çentik sen kaydırırken değişir. Siyah alan ekranının çentiğiyle tam oturmuyorsa kullan.</translation>
        </message>
        <message>
            <source>Reset</source>
            <translation>Sıfırla</translation>
        </message>
    </context>
    <context>
        <name>NoteEditor</name>
        <message>
            <source>Take out of the archive</source>
            <translation>Arşivden çıkar</translation>
        </message>
        <message>
            <source>Archive</source>
            <translation>Arşivle</translation>
        </message>
        <message>
            <source>Delete for good</source>
            <translation>Kalıcı sil</translation>
        </message>
    </context>
    <context>
        <name>NotesStore</name>
        <message>
            <source>New note</source>
            <translation>Yeni not</translation>
        </message>
    </context>
    <context>
        <name>NotesTab</name>
        <message>
            <source>Archive</source>
            <translation>Arşiv</translation>
        </message>
        <message>
            <source>Search</source>
            <translation>Ara</translation>
        </message>
        <message>
            <source>New note</source>
            <translation>Yeni not</translation>
        </message>
        <message>
            <source>Back to notes</source>
            <translation>Notlara dön</translation>
        </message>
        <message>
            <source>The archive is empty</source>
            <translation>Arşiv boş</translation>
        </message>
        <message>
            <source>No notes yet</source>
            <translation>Henüz not yok</translation>
        </message>
        <message>
            <source>Archived notes wait here.</source>
            <translation>Arşivlediğin notlar burada bekler.</translation>
        </message>
        <message>
            <source>Notes are saved as you type.</source>
            <translation>Notlar yazdıkça kaydedilir.</translation>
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
        <name>PromptPane</name>
        <message>
            <source>New prompt</source>
            <translation>Yeni istem</translation>
        </message>
        <message>
            <source>No prompts yet</source>
            <translation>Henüz istem yok</translation>
        </message>
        <message>
            <source>Keep what you type to the agent again and again.</source>
            <translation>Ajana tekrar tekrar yazdıklarını burada sakla.</translation>
        </message>
        <message>
            <source>Speak the prompt</source>
            <translation>İstemi söyle</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Sil</translation>
        </message>
        <message>
            <source>Copy</source>
            <translation>Kopyala</translation>
        </message>
        <message>
            <source>Stop listening</source>
            <translation>Dinlemeyi durdur</translation>
        </message>
        <message>
            <source>Listening</source>
            <translation>Dinliyor</translation>
        </message>
    </context>
    <context>
        <name>PromptRow</name>
        <message>
            <source>Empty</source>
            <translation>Boş</translation>
        </message>
        <message>
            <source>Copy</source>
            <translation>Kopyala</translation>
        </message>
    </context>
    <context>
        <name>PromptStore</name>
        <message>
            <source>I got this error. Find the cause first, then make the smallest fix and run it to check.</source>
            <translation>Bu hatayı aldım. Önce nedenini bul, sonra en küçük düzeltmeyi yap ve çalıştırıp kontrol et.</translation>
        </message>
        <message>
            <source>Find the cause of this bug before changing anything. Then make the smallest fix and run it to check.</source>
            <translation>Bir şeyi değiştirmeden önce bu hatanın nedenini bul. Sonra en küçük düzeltmeyi yap ve çalıştırıp kontrol et.</translation>
        </message>
        <message>
            <source>Plan this first. List the files you will touch and wait for my OK.</source>
            <translation>Önce planla. Dokunacağın dosyaları yaz ve onayımı bekle.</translation>
        </message>
        <message>
            <source>Explain what you just did in plain words, as if I don't code.</source>
            <translation>Az önce ne yaptığını, kod bilmeyen birine anlatır gibi açıkla.</translation>
        </message>
        <message>
            <source>Check the last change for security holes, leaked keys and cases that break it.</source>
            <translation>Son değişikliği güvenlik açığı, sızan anahtar ve bozulan durumlar için incele.</translation>
        </message>
        <message>
            <source>Save the current state as a git commit with a clear message.</source>
            <translation>Şu anki hali anlaşılır bir mesajla git'e kaydet.</translation>
        </message>
        <message>
            <source>Prompt copied</source>
            <translation>İstem kopyalandı</translation>
        </message>
    </context>
    <context>
        <name>ScreenshotsSection</name>
        <message>
            <source>Screenshots</source>
            <translation>Ekran görüntüleri</translation>
        </message>
        <message>
            <source>Collect screenshots</source>
            <translation>Ekran görüntülerini topla</translation>
        </message>
    </context>
    <context>
        <name>SettingsForm</name>
        <message>
            <source>Velmorix's own symbols are drawn in the same style and ship under the same terms as the Adwaita symbols.</source>
            <translation>Velmorix'in kendi simgeleri aynı biçemde çizildi ve Adwaita simgeleriyle aynı koşullarla dağıtılır.</translation>
        </message>
    </context>
    <context>
        <name>ShortcutsSection</name>
        <message>
            <source>Shortcuts</source>
            <translation>Kısayollar</translation>
        </message>
        <message>
            <source>Shortcuts that work in every app</source>
            <translation>Her uygulamada çalışan kısayollar</translation>
        </message>
        <message>
            <source>Search</source>
            <translation>Ara</translation>
        </message>
        <message>
            <source>Alt+Space</source>
            <translation>Alt+Boşluk</translation>
        </message>
        <message>
            <source>Clipboard</source>
            <translation>Pano</translation>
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
            <source>Catch an error on the screen</source>
            <translation>Ekrandaki hatayı yakala</translation>
        </message>
        <message>
            <source>Go to the terminal that needs you</source>
            <translation>Seni bekleyen terminale git</translation>
        </message>
        <message>
            <source>While the notch is open and has the keyboard (after a shortcut or a click in a text box):</source>
            <translation>Çentik açık ve klavye ondayken (kısayolla açınca ya da bir yazı kutusuna tıklayınca):</translation>
        </message>
        <message>
            <source>Go to that tab</source>
            <translation>O sıradaki sekmeye geç</translation>
        </message>
        <message>
            <source>Next, previous tab</source>
            <translation>Sonraki, önceki sekme</translation>
        </message>
        <message>
            <source>Settings</source>
            <translation>Ayarlar</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>Kapat</translation>
        </message>
    </context>
    <context>
        <name>SiteList</name>
        <message>
            <source>No local site is running</source>
            <translation>Çalışan yerel site yok</translation>
        </message>
        <message>
            <source>Run your project, it shows up here by itself.</source>
            <translation>Projeni çalıştır, burada kendiliğinden görünür.</translation>
        </message>
        <message>
            <source>Type a number, like 4000</source>
            <translation>4000 gibi bir sayı yaz</translation>
        </message>
        <message>
            <source>Watch another port, like 4000</source>
            <translation>Başka bir portu izle, 4000 gibi</translation>
        </message>
    </context>
    <context>
        <name>SiteRow</name>
        <message>
            <source>Down</source>
            <translation>Kapandı</translation>
        </message>
        <message>
            <source>Error %1</source>
            <translation>Hata %1</translation>
        </message>
        <message>
            <source>Running</source>
            <translation>Çalışıyor</translation>
        </message>
        <message>
            <source>Stop watching</source>
            <translation>İzlemeyi bırak</translation>
        </message>
        <message>
            <source>Tell me if it goes down</source>
            <translation>Kapanırsa haber ver</translation>
        </message>
        <message>
            <source>Copy address</source>
            <translation>Adresi kopyala</translation>
        </message>
        <message>
            <source>Open</source>
            <translation>Aç</translation>
        </message>
    </context>
    <context>
        <name>SiteWatch</name>
        <message>
            <source>Address copied</source>
            <translation>Adres kopyalandı</translation>
        </message>
        <message>
            <source>The site went down</source>
            <translation>Site kapandı</translation>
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
        <name>TabsSection</name>
        <message>
            <source>Tabs</source>
            <translation>Sekmeler</translation>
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
        <name>TodoRow</name>
        <message>
            <source>Mark as not done</source>
            <translation>Yapılmadı yap</translation>
        </message>
        <message>
            <source>Mark as done</source>
            <translation>Yapıldı yap</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Sil</translation>
        </message>
    </context>
    <context>
        <name>TodoTab</name>
        <message>
            <source>pay rent friday</source>
            <translation>kirayı öde cuma</translation>
        </message>
        <message>
            <source>In the task list</source>
            <translation>Görev listesinde</translation>
        </message>
        <message>
            <source>Use the task list</source>
            <translation>Görev listesini kullan</translation>
        </message>
        <message>
            <source>Keeps this list in the desktop's task list, so its calendar and to-do apps show it too</source>
            <translation>Listeyi masaüstünün görev listesinde tutar, takvim ve yapılacaklar uygulamalarında da görünür</translation>
        </message>
        <message>
            <source>The desktop's task list didn't answer. Check that its calendar service (Evolution Data Server) is installed.</source>
            <translation>Masaüstünün görev listesi yanıt vermedi. Takvim hizmetinin (Evolution Data Server) kurulu olduğuna bak.</translation>
        </message>
        <message>
            <source>All clear</source>
            <translation>Liste boş</translation>
        </message>
        <message>
            <source>Write a task and press Return. A day in it becomes its date.</source>
            <translation>Bir iş yaz, Return'e bas. İçinde gün geçerse tarihi o olur.</translation>
        </message>
        <message>
            <source> done</source>
            <translation> tamamlandı</translation>
        </message>
        <message>
            <source>Clear</source>
            <translation>Temizle</translation>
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
