<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>config</name>
    <message>
        <source>Settings moved from %1 to %2</source>
        <translation>Einstellungen von %1 nach %2 verschoben</translation>
    </message>
    <message>
        <source>config directory missing</source>
        <translation>Einstellungsordner fehlt</translation>
    </message>
    <message>
        <source>config file missing</source>
        <translation>Einstellungsdatei fehlt</translation>
    </message>
</context>
<context>
    <name>manuals</name>
    <message>
        <source>No product manuals found. Put the PDF manuals in %1 (for everyone) or %2 (for you).</source>
        <translation>Keine Produkthandbücher gefunden. Legen Sie die PDF-Handbücher in %1 (für alle) oder %2 (nur für Sie) ab.</translation>
    </message>
    <message>
        <source>Select a pdf file</source>
        <translation>PDF-Datei auswählen</translation>
    </message>
    <message>
        <source>PDFfile (*.pdf)</source>
        <translation>PDF-Datei (*.pdf)</translation>
    </message>
</context>
<context>
    <name>menus</name>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Alles aus&amp;wählen</translation>
    </message>
</context>
<context>
    <name>p2lines</name>
    <message>
        <source>Line</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>Time (s)</source>
        <translation>Zeit (s)</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Meaning</source>
        <translation>Bedeutung</translation>
    </message>
</context>
<context>
    <name>p2serial</name>
    <message>
        <source>Error opening Controller serial port</source>
        <translation>Fehler beim Öffnen der seriellen Schnittstelle zum Gerät</translation>
    </message>
</context>
<context>
    <name>p2view</name>
    <message>
        <source>Pause</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Meaning</source>
        <translation>Bedeutung</translation>
    </message>
    <message>
        <source>Hide idle poll</source>
        <translation>Leerlaufabfragen ausblenden</translation>
    </message>
    <message>
        <source>Autoscroll</source>
        <translation>Automatisch rollen</translation>
    </message>
    <message>
        <source>Visible lines only</source>
        <translation>Nur sichtbare Zeilen</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Hide the watchdog&apos;s device type requests (00 11) and their answers</source>
        <translation>Die Gerätetyp-Abfragen der Verbindungsüberwachung (00 11) und ihre Antworten ausblenden</translation>
    </message>
    <message>
        <source>Time since first line</source>
        <translation>Zeit seit der ersten Zeile</translation>
    </message>
    <message>
        <source>Clock time</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>No time</source>
        <translation>Keine Zeit</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Save…</source>
        <translation>Speichern…</translation>
    </message>
    <message>
        <source>Save only the lines the filter and &quot;Hide idle poll&quot; leave in sight</source>
        <translation>Nur die Zeilen speichern, die der Filter und „Leerlaufabfragen ausblenden“ sichtbar lassen</translation>
    </message>
    <message>
        <source>No Ack</source>
        <translation>Ohne Quittung</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Textdateien (*.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Trace %1 stopped: %2</source>
        <translation>Mitschnitt %1 angehalten: %2</translation>
    </message>
    <message>
        <source>Start trace</source>
        <translation>Mitschnitt starten</translation>
    </message>
    <message>
        <source>Stop trace</source>
        <translation>Mitschnitt beenden</translation>
    </message>
    <message>
        <source>Start trace…</source>
        <translation>Mitschnitt starten…</translation>
    </message>
    <message>
        <source>Writing every frame to %1</source>
        <translation>Jeder Rahmen wird nach %1 geschrieben</translation>
    </message>
    <message>
        <source>Write every frame sent and received to a file, as --trace does</source>
        <translation>Jeden gesendeten und empfangenen Rahmen in eine Datei schreiben, wie --trace</translation>
    </message>
    <message>
        <source>P2 Communications View</source>
        <translation>P2-Kommunikationsmonitor</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>Rahmen</translation>
    </message>
    <message>
        <source>Clear filter</source>
        <translation>Filter leeren</translation>
    </message>
</context>
<context>
    <name>portselect</name>
    <message>
        <source>Choose a port, or type a device path and press Return</source>
        <translation>Schnittstelle wählen oder einen Gerätepfad eingeben und die Eingabetaste drücken</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>Serial port</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
</context>
<context>
    <name>unitlink</name>
    <message>
        <source>connected</source>
        <translation>verbunden</translation>
    </message>
    <message>
        <source>closed</source>
        <translation>geschlossen</translation>
    </message>
    <message>
        <source>lost, waiting for it to come back</source>
        <translation>verloren, warte auf Rückkehr</translation>
    </message>
</context>
</TS>
