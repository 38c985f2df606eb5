<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>netlogmodel</name>
    <message>
        <source>Select Different Network</source>
        <translation>Anderes Netzwerk wählen</translation>
    </message>
    <message>
        <source>No Driver</source>
        <translation>Kein Treiber</translation>
    </message>
    <message>
        <source>lost connection</source>
        <translation>Verbindung verloren</translation>
    </message>
    <message>
        <source>Port in Use</source>
        <translation>Port belegt</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Invalid Port</source>
        <translation>Ungültiger Port</translation>
    </message>
    <message>
        <source>Out of Memory</source>
        <translation>Kein Speicher frei</translation>
    </message>
    <message>
        <source>Unknown Error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>UDP1 connected to %1</source>
        <translation>UDP1 verbunden mit %1</translation>
    </message>
    <message>
        <source>UDP1 connection failed!</source>
        <translation>UDP1-Verbindung fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Data Received</source>
        <translation>Daten empfangen</translation>
    </message>
    <message>
        <source>Error: 00 - No Reply, try different network interface or set subnet address</source>
        <translation>Fehler: 00 - Keine Antwort, andere Netzwerkschnittstelle versuchen oder Subnetzadresse setzen</translation>
    </message>
    <message>
        <source>Error: %1 - %2</source>
        <translation>Fehler: %1 - %2</translation>
    </message>
</context>
<context>
    <name>prefw</name>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Comm Port</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>Konfiguration</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Verbergen</translation>
    </message>
    <message>
        <source>S/W Revision</source>
        <translation>Software-Revision</translation>
    </message>
    <message>
        <source>S/W Date yy\mm\dd</source>
        <translation>Software-Datum jj\mm\tt</translation>
    </message>
    <message>
        <source>RS-422 Port</source>
        <translation>RS-422-Schnittstelle</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>A port not listed: type its device path and press Return.</source>
        <translation>Schnittstelle nicht aufgeführt: ihren Gerätepfad eingeben und die Eingabetaste drücken.</translation>
    </message>
    <message>
        <source>Stem &amp;&amp; Track Display</source>
        <translation>Anzeige von Stems &amp;&amp; Spuren</translation>
    </message>
    <message>
        <source>Show the unit&apos;s stems by logical number</source>
        <translation>Die Stems des Geräts nach logischer Nummer zeigen</translation>
    </message>
    <message>
        <source>Show the unit&apos;s stems with their tracks</source>
        <translation>Die Stems des Geräts mit ihren Spuren zeigen</translation>
    </message>
    <message>
        <source>Logical</source>
        <translation>Logisch</translation>
    </message>
    <message>
        <source>Stem &amp; track</source>
        <translation>Stem &amp; Spur</translation>
    </message>
    <message>
        <source>Computer Address - Network interface</source>
        <translation>Rechneradresse – Netzwerkschnittstelle</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>aktualisieren</translation>
    </message>
    <message>
        <source>IP Address - If Known</source>
        <translation>IP-Adresse – falls bekannt</translation>
    </message>
    <message>
        <source>Discover</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Network log</source>
        <translation>Netzwerkprotokoll</translation>
    </message>
    <message>
        <source>Units found</source>
        <translation>Gefundene Geräte</translation>
    </message>
    <message>
        <source>ENet</source>
        <translation>Ethernet</translation>
    </message>
</context>
<context>
    <name>stemdesk</name>
    <message>
        <source>An OutOfBounds Exception error has occurred!</source>
        <translation>Ein Bereichsfehler (OutOfBounds) ist aufgetreten!</translation>
    </message>
    <message>
        <source>An error has occurred: %1</source>
        <translation>Ein Fehler ist aufgetreten: %1</translation>
    </message>
    <message>
        <source>An error has occurred.</source>
        <translation>Ein Fehler ist aufgetreten.</translation>
    </message>
    <message>
        <source>Settings kept in %1</source>
        <translation>Einstellungen liegen in %1</translation>
    </message>
    <message>
        <source>%1 cannot be opened here: its name is not UTF-8. Rename it, or use --batch, which takes any name.</source>
        <translation>%1 kann hier nicht geöffnet werden: Sein Name ist kein UTF-8. Umbenennen oder --batch verwenden, das jeden Namen nimmt.</translation>
    </message>
    <message>
        <source>%1, no tracks</source>
        <translation>%1, keine Spuren</translation>
    </message>
    <message>
        <source>%1 track %2</source>
        <translation>%1 Spur %2</translation>
    </message>
    <message>
        <source>%1 tracks %2–%3</source>
        <translation>%1 Spuren %2–%3</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>Stem %1</source>
        <translation>Stem %1</translation>
    </message>
    <message>
        <source>on</source>
        <translation>an</translation>
    </message>
    <message>
        <source>off</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>%1: added, %2</source>
        <translation>%1: hinzugekommen, %2</translation>
    </message>
    <message>
        <source>%1: removed, %2 on the unit</source>
        <translation>%1: entfernt, %2 auf dem Gerät</translation>
    </message>
    <message>
        <source>%1: renamed from %2 on the unit</source>
        <translation>%1: umbenannt, auf dem Gerät %2</translation>
    </message>
    <message>
        <source>%1: moved from %2 to %3</source>
        <translation>%1: verschoben von %2 nach %3</translation>
    </message>
    <message>
        <source>%1: %2 on the unit, %3 in the table (%4)</source>
        <translation>%1: %2 auf dem Gerät, %3 in der Tabelle (%4)</translation>
    </message>
    <message>
        <source>1 track</source>
        <translation>1 Spur</translation>
    </message>
    <message>
        <source>%1 tracks</source>
        <translation>%1 Spuren</translation>
    </message>
    <message>
        <source>%1: %2 track %3 renamed</source>
        <translation>%1: %2 Spur %3 umbenannt</translation>
    </message>
    <message>
        <source>%1: %2 tracks %3 renamed</source>
        <translation>%1: %2 Spuren %3 umbenannt</translation>
    </message>
    <message>
        <source>%1: solo-safe %2 in the table, %3 on the unit</source>
        <translation>%1: Solo-Safe in der Tabelle %2, auf dem Gerät %3</translation>
    </message>
    <message>
        <source>%1: play-master %2 in the table, %3 on the unit</source>
        <translation>%1: Play-Master in der Tabelle %2, auf dem Gerät %3</translation>
    </message>
    <message>
        <source>%1: GV-1 #%2 link %3 in the table, %4 on the unit</source>
        <translation>%1: Verknüpfung GV-1 #%2 in der Tabelle %3, auf dem Gerät %4</translation>
    </message>
    <message>
        <source>O/P 2: %1 in the table, %2 on the unit</source>
        <translation>O/P 2: in der Tabelle %1, auf dem Gerät %2</translation>
    </message>
    <message>
        <source>The unit holds this table</source>
        <translation>Das Gerät hält diese Tabelle</translation>
    </message>
    <message>
        <source>1 stem changed</source>
        <translation>1 Stem geändert</translation>
    </message>
    <message>
        <source>%1 stems changed</source>
        <translation>%1 Stems geändert</translation>
    </message>
    <message>
        <source>1 stem added</source>
        <translation>1 Stem hinzugekommen</translation>
    </message>
    <message>
        <source>%1 stems added</source>
        <translation>%1 Stems hinzugekommen</translation>
    </message>
    <message>
        <source>%1 added</source>
        <translation>%1 hinzugekommen</translation>
    </message>
    <message>
        <source>1 stem removed</source>
        <translation>1 Stem entfernt</translation>
    </message>
    <message>
        <source>%1 stems removed</source>
        <translation>%1 Stems entfernt</translation>
    </message>
    <message>
        <source>%1 removed</source>
        <translation>%1 entfernt</translation>
    </message>
    <message>
        <source>; GV-1 links and O/P 2 are not reported by the unit</source>
        <translation>; GV-1-Verknüpfungen und O/P 2 meldet das Gerät nicht</translation>
    </message>
</context>
<context>
    <name>stemdesk::core</name>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>tracks</source>
        <translation>Spuren</translation>
    </message>
    <message>
        <source>Fmt/Obj</source>
        <translation>Fmt/Obj</translation>
    </message>
    <message>
        <source>Len</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>S.Safe</source>
        <translation>S.Safe</translation>
    </message>
    <message>
        <source>P.Mast</source>
        <translation>P.Mast</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>Starting the write</source>
        <translation>Schreiben beginnt</translation>
    </message>
    <message>
        <source>Writing track numbers</source>
        <translation>Spurnummern werden geschrieben</translation>
    </message>
    <message>
        <source>Writing GV-1 links</source>
        <translation>GV-1-Verknüpfungen werden geschrieben</translation>
    </message>
    <message>
        <source>Writing stem names</source>
        <translation>Stem-Namen werden geschrieben</translation>
    </message>
    <message>
        <source>Writing track names</source>
        <translation>Spurnamen werden geschrieben</translation>
    </message>
    <message>
        <source>Writing solo-safe and play-master tracks</source>
        <translation>Solo-Safe- und Play-Master-Spuren werden geschrieben</translation>
    </message>
    <message>
        <source>Writing continuation links</source>
        <translation>Folgeverknüpfungen werden geschrieben</translation>
    </message>
    <message>
        <source>Ending the write</source>
        <translation>Schreiben endet</translation>
    </message>
    <message>
        <source>Reading stem names</source>
        <translation>Stem-Namen werden gelesen</translation>
    </message>
    <message>
        <source>Reading flags</source>
        <translation>Kennzeichen werden gelesen</translation>
    </message>
    <message>
        <source>Reading tracks</source>
        <translation>Spuren werden gelesen</translation>
    </message>
    <message>
        <source>Verifying stem names</source>
        <translation>Stem-Namen werden geprüft</translation>
    </message>
    <message>
        <source>Verifying flags</source>
        <translation>Kennzeichen werden geprüft</translation>
    </message>
    <message>
        <source>Verifying tracks</source>
        <translation>Spuren werden geprüft</translation>
    </message>
    <message>
        <source>Backing up stem names</source>
        <translation>Stem-Namen werden gesichert</translation>
    </message>
    <message>
        <source>Backing up flags</source>
        <translation>Kennzeichen werden gesichert</translation>
    </message>
    <message>
        <source>Backing up tracks</source>
        <translation>Spuren werden gesichert</translation>
    </message>
    <message>
        <source>Select Stem to update</source>
        <translation>Zum Ändern einen Stem wählen</translation>
    </message>
    <message>
        <source>Select Stem to delete</source>
        <translation>Zum Löschen einen Stem wählen</translation>
    </message>
    <message>
        <source>No Stems defined</source>
        <translation>Keine Stems angelegt</translation>
    </message>
    <message>
        <source>The pasted text holds no rows of the stem table</source>
        <translation>Der eingefügte Text enthält keine Zeilen der Stem-Tabelle</translation>
    </message>
    <message>
        <source>Gv-1 #1 Stem </source>
        <translation>Gv-1 #1: Stem </translation>
    </message>
    <message>
        <source>Gv-1 #2 Stem </source>
        <translation>Gv-1 #2: Stem </translation>
    </message>
</context>
<context>
    <name>stemdesk::layoutdocument</name>
    <message>
        <source>the table read from the GV-2</source>
        <translation>die vom GV-2 gelesene Tabelle</translation>
    </message>
    <message>
        <source>untitled</source>
        <translation>unbenannt</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 gespeichert</translation>
    </message>
    <message>
        <source>Load %1</source>
        <translation>%1 laden</translation>
    </message>
    <message>
        <source>Loaded %1 stems from %2</source>
        <translation>%1 Stems aus %2 geladen</translation>
    </message>
    <message>
        <source>%1 no longer exists; it is taken off the recent files.</source>
        <translation>%1 gibt es nicht mehr; die Datei wird aus der Liste der zuletzt geöffneten entfernt.</translation>
    </message>
</context>
<context>
    <name>stemdesk::mainwindow</name>
    <message>
        <source>stemdesk &amp;User Guide</source>
        <translation>stemdesk-&amp;Benutzerhandbuch</translation>
    </message>
    <message>
        <source>Product &amp;Manuals…</source>
        <translation>Produkt&amp;handbücher…</translation>
    </message>
    <message>
        <source>&amp;About stemdesk</source>
        <translation>Ü&amp;ber stemdesk</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Load the file as it is on disk now</source>
        <translation>Die Datei so laden, wie sie jetzt auf dem Datenträger steht</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Write the table shown to the file again</source>
        <translation>Die angezeigte Tabelle erneut in die Datei schreiben</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Behalten</translation>
    </message>
    <message>
        <source>Keep the table shown; it counts as unsaved</source>
        <translation>Die angezeigte Tabelle behalten; sie gilt als nicht gespeichert</translation>
    </message>
    <message>
        <source>%1 was changed on disk by another program.</source>
        <translation>%1 wurde auf dem Datenträger von einem anderen Programm geändert.</translation>
    </message>
    <message>
        <source>%1 was deleted or moved on disk; the table here is in no file now.</source>
        <translation>%1 wurde auf dem Datenträger gelöscht oder verschoben; die Tabelle hier steht jetzt in keiner Datei.</translation>
    </message>
    <message>
        <source>Stem table</source>
        <translation>Stem-Tabelle</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Remove every stem</source>
        <translation>Alle Stems entfernen</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>Remove the selected row</source>
        <translation>Die gewählte Zeile entfernen</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Save layout to disc</source>
        <translation>Layout in eine Datei speichern</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Load layout from Disc</source>
        <translation>Layout aus einer Datei laden</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>Write the stem table to the GV-2</source>
        <translation>Die Stem-Tabelle in den GV-2 schreiben</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Read the stem table from the GV-2</source>
        <translation>Die Stem-Tabelle aus dem GV-2 lesen</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Stop the write or read</source>
        <translation>Schreiben oder Lesen abbrechen</translation>
    </message>
    <message>
        <source>Show or hide the Comm Port window; lit while the unit answers</source>
        <translation>Das Schnittstellenfenster zeigen oder verbergen; leuchtet, solange das Gerät antwortet</translation>
    </message>
    <message>
        <source>Error v </source>
        <translation>Fehler v </translation>
    </message>
    <message>
        <source>Two GV-1 units: show the second link column</source>
        <translation>Zwei GV-1-Geräte: die zweite Verknüpfungsspalte zeigen</translation>
    </message>
    <message>
        <source>The table uses the second output port</source>
        <translation>Die Tabelle nutzt den zweiten Ausgang</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Send a test frame to the GV-2</source>
        <translation>Einen Testrahmen an den GV-2 senden</translation>
    </message>
    <message>
        <source>view comms</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>Show the communications monitor</source>
        <translation>Den Kommunikationsmonitor zeigen</translation>
    </message>
    <message>
        <source>show all</source>
        <translation>Spalten</translation>
    </message>
    <message>
        <source>Show every column of the table</source>
        <translation>Alle Spalten der Tabelle zeigen</translation>
    </message>
    <message>
        <source>Add/Modify Stem</source>
        <translation>Stem anlegen/ändern</translation>
    </message>
    <message>
        <source>StemName, Description</source>
        <translation>Stem-Name, Beschreibung</translation>
    </message>
    <message>
        <source>Select/Enter Stem Name</source>
        <translation>Stem-Namen wählen/eingeben</translation>
    </message>
    <message>
        <source>Stem name</source>
        <translation>Stem-Name</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Anlegen</translation>
    </message>
    <message>
        <source>Add to List</source>
        <translation>Zur Liste hinzufügen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove From List</source>
        <translation>Aus der Liste entfernen</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>Select format, Right Click to name</source>
        <translation>Format wählen, Rechtsklick zum Benennen</translation>
    </message>
    <message>
        <source>Track Format</source>
        <translation>Spurformat</translation>
    </message>
    <message>
        <source>Comma Separated list</source>
        <translation>Liste, durch Kommas getrennt</translation>
    </message>
    <message>
        <source>Objects</source>
        <translation>Objekte</translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation>Präfix</translation>
    </message>
    <message>
        <source>Object name prefix</source>
        <translation>Präfix der Objektnamen</translation>
    </message>
    <message>
        <source>Qty</source>
        <translation>Anz.</translation>
    </message>
    <message>
        <source>Number of objects</source>
        <translation>Anzahl der Objekte</translation>
    </message>
    <message>
        <source>One object more</source>
        <translation>Ein Objekt mehr</translation>
    </message>
    <message>
        <source>One object less</source>
        <translation>Ein Objekt weniger</translation>
    </message>
    <message>
        <source>Add the stem to the end of the table</source>
        <translation>Den Stem am Ende der Tabelle anfügen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Rewrite the selected stem</source>
        <translation>Den gewählten Stem überschreiben</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Remove the selected stem</source>
        <translation>Den gewählten Stem entfernen</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>Ö&amp;ffnen…</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As…</source>
        <translation>Speichern &amp;unter…</translation>
    </message>
    <message>
        <source>Restore Unit &amp;Backup…</source>
        <translation>Gerätesicherung zu&amp;rückspielen…</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;Read from the GV-2</source>
        <translation>Aus dem GV-2 &amp;lesen</translation>
    </message>
    <message>
        <source>&amp;Write to the GV-2</source>
        <translation>In den GV-2 &amp;schreiben</translation>
    </message>
    <message>
        <source>&amp;Abort</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Paced exchange (one frame per 50 ms)</source>
        <translation>Gebremster Austausch (ein Rahmen je 50 ms)</translation>
    </message>
    <message>
        <source>Verify after write</source>
        <translation>Nach dem Schreiben prüfen</translation>
    </message>
    <message>
        <source>Back up the unit&apos;s table before each write</source>
        <translation>Vor jedem Schreiben die Tabelle des Geräts sichern</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Rückgängig: %1</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>&amp;Wiederholen: %1</translation>
    </message>
    <message>
        <source>&amp;Unit</source>
        <translation>&amp;Gerät</translation>
    </message>
    <message>
        <source>view</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Comm Port</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <source>P2 Cmds</source>
        <translation>P2-Befehle</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;stemdesk %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Reads, edits and writes the stem table of a GV-2 over its RS-422 line.&lt;/p&gt;&lt;p&gt;Built with Qt %2, running on Qt %3.&lt;/p&gt;&lt;p&gt;Proprietary licence; all rights reserved. See /usr/share/doc/stemdesk/copyright.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;stemdesk %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Liest, bearbeitet und schreibt die Stem-Tabelle eines GV-2 über seine RS-422-Leitung.&lt;/p&gt;&lt;p&gt;Erstellt mit Qt %2, läuft unter Qt %3.&lt;/p&gt;&lt;p&gt;Proprietäre Lizenz; alle Rechte vorbehalten. Siehe /usr/share/doc/stemdesk/copyright.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>stemdesk User Guide</source>
        <translation>stemdesk-Benutzerhandbuch</translation>
    </message>
    <message>
        <source>guide.md</source>
        <comment>the user guide&apos;s file: guide_de.md in German</comment>
        <translation>guide_de.md</translation>
    </message>
    <message>
        <source>About stemdesk</source>
        <translation>Über stemdesk</translation>
    </message>
    <message>
        <source>Communications error do you want to restart</source>
        <translation>Kommunikationsfehler – neu starten?</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Neu starten</translation>
    </message>
    <message>
        <source>The unit does not hold the table as written: %1</source>
        <translation>Das Gerät hält die Tabelle nicht so, wie sie geschrieben wurde: %1</translation>
    </message>
    <message>
        <source>Write Again</source>
        <translation>Erneut schreiben</translation>
    </message>
    <message>
        <source>The unit&apos;s table as it was before the write is kept in %1</source>
        <translation>Die Tabelle des Geräts von vor dem Schreiben ist gesichert in %1</translation>
    </message>
    <message>
        <source>Restore Backup</source>
        <translation>Sicherung zurückspielen</translation>
    </message>
    <message>
        <source>No unit backups yet: one is kept before each write.</source>
        <translation>Noch keine Gerätesicherungen: vor jedem Schreiben wird eine angelegt.</translation>
    </message>
    <message>
        <source>Restore Unit Backup</source>
        <translation>Gerätesicherung zurückspielen</translation>
    </message>
    <message>
        <source>Write back to the GV-2:</source>
        <translation>In den GV-2 zurückschreiben:</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>Änderungen an %1 speichern?</translation>
    </message>
    <message>
        <source>Reload %1 from disk and discard the changes here?</source>
        <translation>%1 neu von der Festplatte laden und die Änderungen hier verwerfen?</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>No unit connected</source>
        <translation>Kein Gerät verbunden</translation>
    </message>
    <message>
        <source>Add %1</source>
        <translation>%1 anlegen</translation>
    </message>
    <message>
        <source>Update %1</source>
        <translation>%1 ändern</translation>
    </message>
    <message>
        <source>Delete %1</source>
        <translation>%1 löschen</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Alle leeren</translation>
    </message>
    <message>
        <source>Clear Selected</source>
        <translation>Auswahl leeren</translation>
    </message>
    <message>
        <source>Link To %1</source>
        <translation>%1 verknüpfen</translation>
    </message>
    <message>
        <source>Stop now? The unit will hold part of the new table</source>
        <translation>Jetzt abbrechen? Das Gerät hält dann nur einen Teil der neuen Tabelle</translation>
    </message>
    <message>
        <source>Copied 1 row</source>
        <translation>1 Zeile kopiert</translation>
    </message>
    <message>
        <source>Copied %1 rows</source>
        <translation>%1 Zeilen kopiert</translation>
    </message>
    <message>
        <source>Delete 1 stem</source>
        <translation>1 Stem löschen</translation>
    </message>
    <message>
        <source>Delete %1 stems</source>
        <translation>%1 Stems löschen</translation>
    </message>
    <message>
        <source>Paste 1 row</source>
        <translation>1 Zeile einfügen</translation>
    </message>
    <message>
        <source>Paste %1 rows</source>
        <translation>%1 Zeilen einfügen</translation>
    </message>
    <message>
        <source>stemdesk — %1[*]</source>
        <translation>stemdesk — %1[*]</translation>
    </message>
    <message>
        <source>The open file on disk</source>
        <translation>Die geöffnete Datei auf dem Datenträger</translation>
    </message>
    <message>
        <source>A write is running. Stop it and quit? The unit will hold part of the new table</source>
        <translation>Ein Schreibvorgang läuft. Abbrechen und beenden? Das Gerät hält dann nur einen Teil der neuen Tabelle</translation>
    </message>
    <message>
        <source>Settings could not be saved in %1: %2</source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>&amp;Compare with Unit</source>
        <translation>Mit Gerät &amp;vergleichen</translation>
    </message>
    <message>
        <source>The unit holds this table already. Write it anyway?</source>
        <translation>Das Gerät hält diese Tabelle schon. Trotzdem schreiben?</translation>
    </message>
    <message>
        <source>Write these changes to the unit?</source>
        <translation>Diese Änderungen in das Gerät schreiben?</translation>
    </message>
    <message>
        <source>Write Anyway</source>
        <translation>Trotzdem schreiben</translation>
    </message>
    <message>
        <source>Compare with Unit</source>
        <translation>Mit Gerät vergleichen</translation>
    </message>
    <message>
        <source>Differences from the unit</source>
        <translation>Abweichungen vom Gerät</translation>
    </message>
    <message>
        <source>&amp;History…</source>
        <translation>&amp;Verlauf…</translation>
    </message>
    <message>
        <source>The history of exchanges could not be kept: %1</source>
        <translation>Der Verlauf der Vorgänge konnte nicht geführt werden: %1</translation>
    </message>
    <message>
        <source>The history&apos;s table %1 is not a layout any more</source>
        <translation>Die Tabelle %1 im Verlauf ist kein Layout mehr</translation>
    </message>
    <message>
        <source>Opened from the history: %1</source>
        <translation>Aus dem Verlauf geöffnet: %1</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>&amp;Track Map</source>
        <translation>Spur&amp;karte</translation>
    </message>
    <message>
        <source>Export &amp;Patch Sheet…</source>
        <translation>&amp;Patch-Blatt exportieren…</translation>
    </message>
    <message>
        <source>&amp;Print Patch Sheet…</source>
        <translation>Patch-Blatt &amp;drucken…</translation>
    </message>
    <message>
        <source>Export &amp;Track Map…</source>
        <translation>Spur&amp;karte exportieren…</translation>
    </message>
    <message>
        <source>stem table</source>
        <translation>Stem-Tabelle</translation>
    </message>
    <message>
        <source>PDF documents (*.pdf)</source>
        <translation>PDF-Dokumente (*.pdf)</translation>
    </message>
    <message>
        <source>The patch sheet could not be written: %1</source>
        <translation>Das Patch-Blatt konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>Patch sheet written to %1</source>
        <translation>Patch-Blatt geschrieben nach %1</translation>
    </message>
    <message>
        <source>track map</source>
        <translation>Spurkarte</translation>
    </message>
    <message>
        <source>SVG pictures (*.svg);;PNG pictures (*.png)</source>
        <translation>SVG-Bilder (*.svg);;PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <source>The track map could not be written: %1</source>
        <translation>Die Spurkarte konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>Track map written to %1</source>
        <translation>Spurkarte geschrieben nach %1</translation>
    </message>
</context>
<context>
    <name>stemdesk::patchsheet</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Tracks / Format</source>
        <translation>Spuren / Format</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>S.Safe</source>
        <translation>S.Safe</translation>
    </message>
    <message>
        <source>P.Mast</source>
        <translation>P.Mast</translation>
    </message>
    <message>
        <source>GV-1 links</source>
        <translation>GV-1-Verknüpfungen</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>(continued)</source>
        <translation>(Fortsetzung)</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>Patch Sheet</source>
        <translation>Patch-Blatt</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>Datei: %1</translation>
    </message>
    <message>
        <source>Unit: %1</source>
        <translation>Gerät: %1</translation>
    </message>
    <message>
        <source>Date: %1</source>
        <translation>Datum: %1</translation>
    </message>
    <message>
        <source>The table has no rows.</source>
        <translation>Die Tabelle hat keine Zeilen.</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
    <message>
        <source>Cannot write the patch sheet to %1: %2</source>
        <translation>Das Patch-Blatt kann nicht nach %1 geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Patch Sheet: %1</source>
        <translation>Patch-Blatt: %1</translation>
    </message>
    <message>
        <source>the pages could not be drawn</source>
        <translation>die Seiten konnten nicht gezeichnet werden</translation>
    </message>
    <message>
        <source>Print Patch Sheet</source>
        <translation>Patch-Blatt drucken</translation>
    </message>
</context>
<context>
    <name>stemdesk::tableexchange</name>
    <message>
        <source>Kept the backup from before the stopped write: %1</source>
        <translation>Die Sicherung von vor dem abgebrochenen Schreiben bleibt: %1</translation>
    </message>
    <message>
        <source>stem</source>
        <translation>Stem</translation>
    </message>
    <message>
        <source>stems</source>
        <translation>Stems</translation>
    </message>
    <message>
        <source>track</source>
        <translation>Spur</translation>
    </message>
    <message>
        <source>tracks</source>
        <translation>Spuren</translation>
    </message>
    <message>
        <source>No unit connected</source>
        <translation>Kein Gerät verbunden</translation>
    </message>
    <message>
        <source>The unit&apos;s table could not be backed up, nothing was written: %1</source>
        <translation>Die Tabelle des Geräts ließ sich nicht sichern, es wurde nichts geschrieben: %1</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>noch %1</translation>
    </message>
    <message>
        <source>Serial port %1 was lost%2</source>
        <translation>Serielle Schnittstelle %1 verloren%2</translation>
    </message>
    <message>
        <source>Read %1 %2</source>
        <translation>%1 %2 gelesen</translation>
    </message>
    <message>
        <source> — some rows are not shown as the unit holds them (point here to see why); their GV-1 links are &quot;?&quot;</source>
        <translation> — manche Zeilen sind nicht so gezeigt, wie das Gerät sie hält (hierauf zeigen, um zu sehen, warum); ihre GV-1-Verknüpfungen sind „?“</translation>
    </message>
    <message>
        <source> — the unit does not report GV-1 links: &quot;?&quot; until set with Link To</source>
        <translation> — das Gerät meldet keine GV-1-Verknüpfungen: „?“, bis mit „Verknüpfen“ gesetzt</translation>
    </message>
    <message>
        <source>Backed up the unit&apos;s table to %1</source>
        <translation>Tabelle des Geräts gesichert in %1</translation>
    </message>
    <message>
        <source>Write not started: no answer from the GV-2 for 5 s; the unit holds its table as it was</source>
        <translation>Schreiben nicht begonnen: 5 s keine Antwort vom GV-2; das Gerät behält seine Tabelle</translation>
    </message>
    <message>
        <source>Write not started: the backup read was stopped; the unit holds its table as it was</source>
        <translation>Schreiben nicht begonnen: das Lesen der Sicherung wurde abgebrochen; das Gerät behält seine Tabelle</translation>
    </message>
    <message>
        <source>Wrote %1 in %2</source>
        <translation>%1 in %2 geschrieben</translation>
    </message>
    <message>
        <source>Verify stopped: no answer from the GV-2 for 5 s</source>
        <translation>Prüfen angehalten: 5 s keine Antwort vom GV-2</translation>
    </message>
    <message>
        <source>Verify aborted</source>
        <translation>Prüfen abgebrochen</translation>
    </message>
    <message>
        <source>Write stopped: no answer from the GV-2 for 5 s</source>
        <translation>Schreiben angehalten: 5 s keine Antwort vom GV-2</translation>
    </message>
    <message>
        <source>Write aborted</source>
        <translation>Schreiben abgebrochen</translation>
    </message>
    <message>
        <source>Read stopped: no answer from the GV-2 for 5 s</source>
        <translation>Lesen angehalten: 5 s keine Antwort vom GV-2</translation>
    </message>
    <message>
        <source>Read aborted</source>
        <translation>Lesen abgebrochen</translation>
    </message>
    <message>
        <source> — the GV-2 now holds part of the new table</source>
        <translation> — der GV-2 hält jetzt einen Teil der neuen Tabelle</translation>
    </message>
    <message>
        <source>1 track</source>
        <translation>1 Spur</translation>
    </message>
    <message>
        <source>%1 tracks</source>
        <translation>%1 Spuren</translation>
    </message>
    <message>
        <source>the table read back differs on %1</source>
        <translation>die zurückgelesene Tabelle weicht ab bei %1</translation>
    </message>
    <message>
        <source>verified: %1, %2; GV-1 links and O/P 2 are not reported by the unit: not verified</source>
        <translation>geprüft: %1, %2; GV-1-Verknüpfungen und O/P 2 meldet das Gerät nicht: nicht geprüft</translation>
    </message>
    <message>
        <source>1 stem</source>
        <translation>1 Stem</translation>
    </message>
    <message>
        <source>%1 stems</source>
        <translation>%1 Stems</translation>
    </message>
    <message>
        <source> (part of a stopped write)</source>
        <translation> (Teil eines abgebrochenen Schreibvorgangs)</translation>
    </message>
    <message>
        <source>Backed up the unit&apos;s table to %1 — the unit does not report its GV-1 links: a restore will ask about them</source>
        <translation>Tabelle des Geräts gesichert in %1 — das Gerät meldet seine GV-1-Verknüpfungen nicht: eine Wiederherstellung fragt danach</translation>
    </message>
    <message>
        <source>a continuation row of row %1</source>
        <translation>einer Fortsetzungszeile von Zeile %1</translation>
    </message>
    <message>
        <source>row %1</source>
        <translation>Zeile %1</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>The unit does not report GV-1 links: those of %1 are not known here, and writing clears them on the unit.</source>
        <translation>Das Gerät meldet keine GV-1-Verknüpfungen: die von %1 sind hier nicht bekannt, und das Schreiben löscht sie im Gerät.</translation>
    </message>
    <message>
        <source>The unit does not report &quot;O/P 2&quot; either, and writing sets it on.</source>
        <translation>Auch &quot;O/P 2&quot; meldet das Gerät nicht; das Schreiben schaltet es ein.</translation>
    </message>
    <message>
        <source>The unit does not report &quot;O/P 2&quot; either, and writing sets it off.</source>
        <translation>Auch &quot;O/P 2&quot; meldet das Gerät nicht; das Schreiben schaltet es aus.</translation>
    </message>
    <message>
        <source>Write not started: %1; the unit holds its table as it was</source>
        <translation>Schreiben nicht begonnen: %1; das Gerät hält seine Tabelle wie zuvor</translation>
    </message>
    <message>
        <source>Verify stopped: %1</source>
        <translation>Prüfen angehalten: %1</translation>
    </message>
    <message>
        <source>Write stopped: %1</source>
        <translation>Schreiben angehalten: %1</translation>
    </message>
    <message>
        <source>Read stopped: %1</source>
        <translation>Lesen angehalten: %1</translation>
    </message>
    <message>
        <source>Compare aborted</source>
        <translation>Vergleich abgebrochen</translation>
    </message>
    <message>
        <source>Compare stopped: %1</source>
        <translation>Vergleich angehalten: %1</translation>
    </message>
    <message>
        <source>Compare stopped: no answer from the GV-2 for 5 s</source>
        <translation>Vergleich angehalten: 5 s keine Antwort vom GV-2</translation>
    </message>
    <message>
        <source>Nothing written: the unit holds this table already</source>
        <translation>Nichts geschrieben: das Gerät hält diese Tabelle schon</translation>
    </message>
    <message>
        <source>Write not started; the unit holds its table as it was</source>
        <translation>Schreiben nicht begonnen; das Gerät hält seine Tabelle wie zuvor</translation>
    </message>
</context>
<context>
    <name>stemdesk::trackmap</name>
    <message>
        <source>track %1</source>
        <translation>Spur %1</translation>
    </message>
    <message>
        <source>tracks %1–%2</source>
        <translation>Spuren %1–%2</translation>
    </message>
    <message>
        <source>solo-safe, play-master</source>
        <translation>Solo-Safe, Play-Master</translation>
    </message>
    <message>
        <source>solo-safe</source>
        <translation>Solo-Safe</translation>
    </message>
    <message>
        <source>play-master</source>
        <translation>Play-Master</translation>
    </message>
    <message>
        <source>Cannot export the track map to %1: %2</source>
        <translation>Die Spurkarte kann nicht nach %1 exportiert werden: %2</translation>
    </message>
    <message>
        <source>P</source>
        <comment>play-master badge</comment>
        <translation>P</translation>
    </message>
    <message>
        <source>S</source>
        <comment>solo-safe badge</comment>
        <translation>S</translation>
    </message>
    <message>
        <source>overlap</source>
        <translation>Überschneidung</translation>
    </message>
    <message>
        <source>no stem</source>
        <translation>kein Stem</translation>
    </message>
    <message>
        <source>%1, %2, %3</source>
        <translation>%1, %2, %3</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>The table cannot be drawn: %1</source>
        <translation>Die Tabelle kann nicht gezeichnet werden: %1</translation>
    </message>
    <message>
        <source>%1: no stems</source>
        <translation>%1: keine Stems</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>gap %1</source>
        <translation>Lücke %1</translation>
    </message>
    <message>
        <source>gap %1–%2</source>
        <translation>Lücke %1–%2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 %2 (%3)</source>
        <translation>%1 %2 (%3)</translation>
    </message>
    <message>
        <source>overlaps: %1</source>
        <translation>Überschneidungen: %1</translation>
    </message>
    <message>
        <source>Track map</source>
        <translation>Spurkarte</translation>
    </message>
    <message>
        <source>Selected: %1.</source>
        <translation>Gewählt: %1.</translation>
    </message>
    <message>
        <source>the picture could not be made</source>
        <translation>das Bild konnte nicht erzeugt werden</translation>
    </message>
    <message>
        <source>row %1</source>
        <translation>Zeile %1</translation>
    </message>
</context>
<context>
    <name>stemdesk::wlink</name>
    <message>
        <source>Link To</source>
        <translation>Verknüpfen</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Links row %1 (%2) to a stem of GV-1 #%3</source>
        <translation>Verknüpft Zeile %1 (%2) mit einem Stem von GV-1 #%3</translation>
    </message>
</context>
<context>
    <name>stemdesk::wsetformat</name>
    <message>
        <source>zntxt (*.znt);;All files (*)</source>
        <translation>zntxt (*.znt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Set Format</source>
        <translation>Format festlegen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Enter Stem format here</source>
        <translation>Stem-Format hier eingeben</translation>
    </message>
    <message>
        <source>Track Format</source>
        <translation>Spurformat</translation>
    </message>
    <message>
        <source>Enter stem track list here as a comma separated list</source>
        <translation>Spurliste des Stems hier eingeben, durch Kommas getrennt</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Select a file name </source>
        <translation>Dateinamen wählen </translation>
    </message>
    <message>
        <source>Select a Format file</source>
        <translation>Formatdatei wählen</translation>
    </message>
</context>
<context>
    <name>unitlistmodel</name>
    <message>
        <source>device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Unit Name</source>
        <translation>Gerätename</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>Build Date</source>
        <translation>Build-Datum</translation>
    </message>
    <message>
        <source>Serial No.</source>
        <translation>Seriennr.</translation>
    </message>
</context>
</TS>
