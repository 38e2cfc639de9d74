<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR" sourcelanguage="en">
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
