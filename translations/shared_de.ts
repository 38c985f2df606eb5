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
    <message>
        <source>locked by %1, which no running program holds; remove it if it stays</source>
        <translation>gesperrt durch %1, die kein laufendes Programm hält; entfernen, falls sie bleibt</translation>
    </message>
</context>
<context>
    <name>p2sr::meaning</name>
    <message>
        <source>O/P 1 track </source>
        <translation>O/P 1 Spur </translation>
    </message>
    <message>
        <source>O/P 2 track </source>
        <translation>O/P 2 Spur </translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>, offset </source>
        <translation>, Versatz </translation>
    </message>
    <message>
        <source>, 8 bytes</source>
        <translation>, 8 Bytes</translation>
    </message>
    <message>
        <source> byte</source>
        <translation> Byte</translation>
    </message>
    <message>
        <source> bytes</source>
        <translation> Bytes</translation>
    </message>
    <message>
        <source>, block </source>
        <translation>, Block </translation>
    </message>
    <message>
        <source> address </source>
        <translation> Adresse </translation>
    </message>
    <message>
        <source> (stem and track display)</source>
        <translation> (Stem- und Spuranzeige)</translation>
    </message>
    <message>
        <source> off</source>
        <translation> aus</translation>
    </message>
    <message>
        <source>, length </source>
        <translation>, Länge </translation>
    </message>
    <message>
        <source>: pcb </source>
        <translation>: Platine </translation>
    </message>
    <message>
        <source>, core </source>
        <translation>, Kern </translation>
    </message>
    <message>
        <source> build </source>
        <translation> Build </translation>
    </message>
    <message>
        <source>, main </source>
        <translation>, Haupt </translation>
    </message>
    <message>
        <source>, row </source>
        <translation>, Zeile </translation>
    </message>
    <message>
        <source>, second half</source>
        <translation>, zweite Hälfte</translation>
    </message>
    <message>
        <source>, stems </source>
        <translation>, Stems </translation>
    </message>
    <message>
        <source> to </source>
        <translation> an </translation>
    </message>
    <message>
        <source>, rows </source>
        <translation>, Zeilen </translation>
    </message>
    <message>
        <source>row </source>
        <translation>Zeile </translation>
    </message>
    <message>
        <source> by stem </source>
        <translation> durch Stem </translation>
    </message>
    <message>
        <source>empty</source>
        <translation>leer</translation>
    </message>
    <message>
        <source>incomplete frame, </source>
        <translation>unvollständiger Rahmen, </translation>
    </message>
    <message>
        <source> of </source>
        <translation> von </translation>
    </message>
    <message>
        <source>too long, </source>
        <translation>zu lang, </translation>
    </message>
    <message>
        <source> bytes for a frame of </source>
        <translation> Bytes für einen Rahmen von </translation>
    </message>
    <message>
        <source>bad checksum</source>
        <translation>falsche Prüfsumme</translation>
    </message>
    <message>
        <source>acknowledge: </source>
        <translation>Bestätigung: </translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>, too short</source>
        <translation>, zu kurz</translation>
    </message>
    <message>
        <source>group </source>
        <translation>Gruppe </translation>
    </message>
    <message>
        <source> frame </source>
        <translation> Rahmen </translation>
    </message>
    <message>
        <source>, no data</source>
        <translation>, keine Daten</translation>
    </message>
    <message>
        <source> — ends the wait</source>
        <translation> — beendet das Warten</translation>
    </message>
    <message>
        <source> — shown only</source>
        <translation> — nur angezeigt</translation>
    </message>
    <message>
        <source>bad checksum, </source>
        <translation>falsche Prüfsumme, </translation>
    </message>
    <message>
        <source> byte dropped</source>
        <translation> Byte verworfen</translation>
    </message>
    <message>
        <source> bytes dropped</source>
        <translation> Bytes verworfen</translation>
    </message>
    <message>
        <source>device type request</source>
        <translation>Gerätetyp-Anfrage</translation>
    </message>
    <message>
        <source>revision request</source>
        <translation>Revisionsanfrage</translation>
    </message>
    <message>
        <source>configuration write</source>
        <translation>Konfiguration schreiben</translation>
    </message>
    <message>
        <source>update enable</source>
        <translation>Update freigeben</translation>
    </message>
    <message>
        <source>image selected</source>
        <translation>Image gewählt</translation>
    </message>
    <message>
        <source>end of image</source>
        <translation>Ende des Images</translation>
    </message>
    <message>
        <source>firmware data</source>
        <translation>Firmware-Daten</translation>
    </message>
    <message>
        <source>block commit</source>
        <translation>Block übernehmen</translation>
    </message>
    <message>
        <source>restart</source>
        <translation>Neustart</translation>
    </message>
    <message>
        <source>update command</source>
        <translation>Update-Befehl</translation>
    </message>
    <message>
        <source>debug watch</source>
        <translation>Debug-Überwachung</translation>
    </message>
    <message>
        <source>maker command</source>
        <translation>Herstellerbefehl</translation>
    </message>
    <message>
        <source>acknowledge</source>
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>device type</source>
        <translation>Gerätetyp</translation>
    </message>
    <message>
        <source>revision</source>
        <translation>Revision</translation>
    </message>
    <message>
        <source>configuration data</source>
        <translation>Konfigurationsdaten</translation>
    </message>
    <message>
        <source>LED status</source>
        <translation>LED-Status</translation>
    </message>
    <message>
        <source>status report</source>
        <translation>Statusmeldung</translation>
    </message>
    <message>
        <source>firmware request</source>
        <translation>Firmware-Anforderung</translation>
    </message>
    <message>
        <source>name report</source>
        <translation>Namensmeldung</translation>
    </message>
    <message>
        <source>update reply</source>
        <translation>Update-Antwort</translation>
    </message>
    <message>
        <source>firmware request (GV-1)</source>
        <translation>Firmware-Anforderung (GV-1)</translation>
    </message>
    <message>
        <source>test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>begin stem table</source>
        <translation>Stem-Tabelle beginnen</translation>
    </message>
    <message>
        <source>track numbers</source>
        <translation>Spurnummern</translation>
    </message>
    <message>
        <source>GV-1 #1 links</source>
        <translation>GV-1 #1 Verknüpfungen</translation>
    </message>
    <message>
        <source>GV-1 #2 links</source>
        <translation>GV-1 #2 Verknüpfungen</translation>
    </message>
    <message>
        <source>stem name</source>
        <translation>Stem-Name</translation>
    </message>
    <message>
        <source>track name</source>
        <translation>Spurname</translation>
    </message>
    <message>
        <source>solo-safe bitmap</source>
        <translation>Solo-Safe-Bitmap</translation>
    </message>
    <message>
        <source>play-master bitmap</source>
        <translation>Play-Master-Bitmap</translation>
    </message>
    <message>
        <source>continuation links</source>
        <translation>Fortsetzungsverknüpfungen</translation>
    </message>
    <message>
        <source>end stem table</source>
        <translation>Stem-Tabelle beenden</translation>
    </message>
    <message>
        <source>name request</source>
        <translation>Namensanfrage</translation>
    </message>
    <message>
        <source>solo-safe request</source>
        <translation>Solo-Safe-Anfrage</translation>
    </message>
    <message>
        <source>play-master request</source>
        <translation>Play-Master-Anfrage</translation>
    </message>
    <message>
        <source>track request</source>
        <translation>Spuranfrage</translation>
    </message>
    <message>
        <source>Q reply</source>
        <translation>Q-Antwort</translation>
    </message>
    <message>
        <source>R reply</source>
        <translation>R-Antwort</translation>
    </message>
    <message>
        <source>S reply, solo-safe</source>
        <translation>S-Antwort, Solo-Safe</translation>
    </message>
    <message>
        <source>T reply, play-master</source>
        <translation>T-Antwort, Play-Master</translation>
    </message>
    <message>
        <source>command </source>
        <translation>Befehl </translation>
    </message>
    <message>
        <source>reply </source>
        <translation>Antwort </translation>
    </message>
    <message>
        <source>cyclic status </source>
        <translation>zyklischer Status </translation>
    </message>
    <message>
        <source>stem table command </source>
        <translation>Stem-Tabellenbefehl </translation>
    </message>
    <message>
        <source>GV-2 answer </source>
        <translation>GV-2-Antwort </translation>
    </message>
    <message>
        <source>tracks </source>
        <translation>Spuren </translation>
    </message>
    <message>
        <source>rows </source>
        <translation>Zeilen </translation>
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
