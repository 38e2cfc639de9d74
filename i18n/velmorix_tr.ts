<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR" sourcelanguage="en">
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
</TS>
