<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>flashlink</name>
    <message>
        <source>Select a Bin file</source>
        <translation>Bin-Datei auswählen</translation>
    </message>
    <message>
        <source>binary (*.bin)</source>
        <translation>Binärdatei (*.bin)</translation>
    </message>
    <message>
        <source>Cannot read the image file %1</source>
        <translation>Die Abbilddatei %1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>The image %1 is a folder, not a file</source>
        <translation>Das Abbild %1 ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>The image file %1 is empty; nothing was sent</source>
        <translation>Die Abbilddatei %1 ist leer; es wurde nichts gesendet</translation>
    </message>
    <message>
        <source>The image file %1 is larger than a unit takes (%2 bytes, the &quot;imagelimit&quot; setting)</source>
        <translation>Die Abbilddatei %1 ist größer, als ein Gerät aufnimmt (%2 Byte, Einstellung „imagelimit“)</translation>
    </message>
    <message>
        <source>The image file %1 is larger than a GV-1 takes (65536 bytes)</source>
        <translation>Die Abbilddatei %1 ist größer, als ein GV-1 aufnimmt (65536 Byte)</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 bytes, SHA-256 %2, about %3 at 38,400 bit/s</source>
        <translation>%1 Byte, SHA-256 %2, etwa %3 bei 38.400 bit/s</translation>
    </message>
    <message>
        <source>%1 bytes/s, %2 s left</source>
        <translation>%1 Byte/s, noch %2 s</translation>
    </message>
    <message>
        <source>Unexpected error: %1</source>
        <translation>Unerwarteter Fehler: %1</translation>
    </message>
    <message>
        <source>Unexpected error</source>
        <translation>Unerwarteter Fehler</translation>
    </message>
    <message>
        <source>Enable was sent; restart sent, the unit was not finished.</source>
        <translation>Enable wurde gesendet; Neustart gesendet, das Gerät ist nicht fertig aktualisiert.</translation>
    </message>
    <message>
        <source>Serial Not Open</source>
        <translation>Schnittstelle nicht geöffnet</translation>
    </message>
    <message>
        <source>The unit on %1 did not answer Enable as a GV-1 does.</source>
        <translation>Das Gerät an %1 hat auf Enable nicht wie ein GV-1 geantwortet.</translation>
    </message>
    <message>
        <source>The unit on %1 answered Enable as a GV-1 does, and Gv-1 was not ticked.</source>
        <translation>Das Gerät an %1 hat auf Enable wie ein GV-1 geantwortet, aber Gv-1 war nicht angekreuzt.</translation>
    </message>
    <message>
        <source>The unit on %1 answered Enable as a GV-1 does, and the image %2 is larger than a GV-1 takes (65536 bytes).</source>
        <translation>Das Gerät an %1 hat auf Enable wie ein GV-1 geantwortet, und das Abbild %2 ist größer, als ein GV-1 aufnimmt (65536 Bytes).</translation>
    </message>
    <message>
        <source>The unit on %1 answered as a GV-1 during a download in the GV-2 form; restart sent, the unit was not finished.</source>
        <translation>Das Gerät an %1 hat während einer Übertragung in der GV-2-Form wie ein GV-1 geantwortet; Neustart gesendet, das Gerät ist nicht fertig aktualisiert.</translation>
    </message>
    <message>
        <source>No answer from the unit for 5 s; restart sent, the unit was not finished.</source>
        <translation>Seit 5 s keine Antwort vom Gerät; Neustart gesendet, das Gerät ist nicht fertig aktualisiert.</translation>
    </message>
    <message>
        <source>The &quot;imagelimit&quot; setting is not a whole number of bytes from 1 to 2147483647; %1 is used</source>
        <translation>Die Einstellung &quot;imagelimit&quot; ist keine ganze Zahl von Bytes zwischen 1 und 2147483647; es gilt %1</translation>
    </message>
    <message>
        <source>pcb rev</source>
        <translation>Platine Rev.</translation>
    </message>
    <message>
        <source>core rev</source>
        <translation>Kern Rev.</translation>
    </message>
    <message>
        <source>main rev</source>
        <translation>Haupt Rev.</translation>
    </message>
    <message>
        <source>build</source>
        <translation>Build</translation>
    </message>
    <message>
        <source>The image %1 is a device or a pipe, not a file; nothing was sent</source>
        <translation>Das Image %1 ist ein Gerät oder eine Pipe, keine Datei; nichts wurde gesendet</translation>
    </message>
</context>
<context>
    <name>flashlink::mainwindow</name>
    <message>
        <source>&lt;h3&gt;Updating a unit&lt;/h3&gt;&lt;p&gt;Connect port B of the RS-422 adapter to the input port of the GV-1.&lt;/p&gt;&lt;p&gt;The GV-1 uses a different algorithm. Its flag (Gv-1) sets itself from the unit&apos;s answer to Enable; Start refuses a flag that contradicts that answer.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Ein Gerät aktualisieren&lt;/h3&gt;&lt;p&gt;Anschluss B des RS-422-Adapters mit dem Eingang des GV-1 verbinden.&lt;/p&gt;&lt;p&gt;Der GV-1 verwendet ein anderes Verfahren. Sein Kästchen (Gv-1) stellt sich nach der Antwort des Geräts auf Freigeben ein; Starten lehnt ein Kästchen ab, das dieser Antwort widerspricht.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>, acknowledged</source>
        <translation>, quittiert</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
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
        <source>Select Port</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>Firmware aktualisieren</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Freigeben</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Byte Count</source>
        <translation>Byte-Anzahl</translation>
    </message>
    <message>
        <source>Update S/W</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Watch off</source>
        <translation>Beobachtung aus</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Diagnose</translation>
    </message>
    <message>
        <source>F/W Revision and Build</source>
        <translation>Firmware-Revision und Build</translation>
    </message>
    <message>
        <source>View Comms</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>Read Version</source>
        <translation>Version lesen</translation>
    </message>
    <message>
        <source>No Coms</source>
        <translation>Kein Empfang</translation>
    </message>
    <message>
        <source>Good Coms</source>
        <translation>Empfang gut</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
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
        <source>&amp;History…</source>
        <translation>&amp;Verlauf…</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Product PDF Manuals</source>
        <translation>Produkthandbücher (PDF)</translation>
    </message>
    <message>
        <source>A download is running; stop it and leave the unit unfinished?</source>
        <translation>Eine Übertragung läuft; abbrechen und das Gerät unfertig lassen?</translation>
    </message>
    <message>
        <source>Watch off: %1 sent</source>
        <translation>Beobachtung aus: %1 gesendet</translation>
    </message>
    <message>
        <source>Watch on %1, %2 bytes: %3 sent</source>
        <translation>Beobachtung von %1, %2 Byte: %3 gesendet</translation>
    </message>
    <message>
        <source>Watch on %1, %2 byte: %3 sent</source>
        <translation>Beobachtung von %1, %2 Byte: %3 gesendet</translation>
    </message>
    <message>
        <source>The serial port %1 failed during the download; the unit was not finished.</source>
        <translation>Die serielle Schnittstelle %1 ist während der Übertragung ausgefallen; das Gerät wurde nicht fertig.</translation>
    </message>
    <message>
        <source>The serial port %1 failed.</source>
        <translation>Die serielle Schnittstelle %1 ist ausgefallen.</translation>
    </message>
    <message>
        <source>Aborted</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Image file</source>
        <translation>Abbilddatei</translation>
    </message>
    <message>
        <source>Watch address</source>
        <translation>Beobachtete Adresse</translation>
    </message>
    <message>
        <source>Hexadecimal address of the value to watch</source>
        <translation>Hexadezimale Adresse des zu beobachtenden Werts</translation>
    </message>
    <message>
        <source>Watched values</source>
        <translation>Beobachtete Werte</translation>
    </message>
    <message>
        <source>Lit while the unit answers</source>
        <translation>Leuchtet, solange das Gerät antwortet</translation>
    </message>
    <message>
        <source>Stop the download</source>
        <translation>Die Übertragung abbrechen</translation>
    </message>
    <message>
        <source>Watch length</source>
        <translation>Beobachtete Länge</translation>
    </message>
    <message>
        <source>PCB revision</source>
        <translation>Platinen-Revision</translation>
    </message>
    <message>
        <source>Core revision</source>
        <translation>Core-Revision</translation>
    </message>
    <message>
        <source>Main revision</source>
        <translation>Haupt-Revision</translation>
    </message>
    <message>
        <source>&amp;About flashlink</source>
        <translation>Ü&amp;ber flashlink</translation>
    </message>
    <message>
        <source>About flashlink</source>
        <translation>Über flashlink</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;flashlink %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Loads firmware into a GV-2 or GV-1 over its RS-422 line.&lt;/p&gt;&lt;p&gt;Built with Qt %2, running on Qt %3.&lt;/p&gt;&lt;p&gt;Proprietary licence; all rights reserved. See /usr/share/doc/flashlink/copyright.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;flashlink %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Lädt Firmware über die RS-422-Leitung in einen GV-2 oder GV-1.&lt;/p&gt;&lt;p&gt;Erstellt mit Qt %2, läuft mit Qt %3.&lt;/p&gt;&lt;p&gt;Proprietäre Lizenz; alle Rechte vorbehalten. Siehe /usr/share/doc/flashlink/copyright.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Rate and time left</source>
        <translation>Rate und Restzeit</translation>
    </message>
    <message>
        <source>Download progress</source>
        <translation>Fortschritt der Übertragung</translation>
    </message>
    <message>
        <source>Close Port</source>
        <translation>Port schließen</translation>
    </message>
    <message>
        <source>Open Port</source>
        <translation>Port öffnen</translation>
    </message>
    <message>
        <source>Device type: not answered yet</source>
        <translation>Gerätetyp: noch keine Antwort</translation>
    </message>
    <message>
        <source>Device type: %1</source>
        <translation>Gerätetyp: %1</translation>
    </message>
    <message>
        <source>Communications &amp;Monitor</source>
        <translation>&amp;Kommunikationsmonitor</translation>
    </message>
    <message>
        <source>Settings could not be saved in %1: %2</source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>The history %1 cannot be kept (%2); updates go on without it</source>
        <translation>Der Verlauf %1 kann nicht geführt werden (%2); Aktualisierungen gehen ohne ihn weiter</translation>
    </message>
</context>
</TS>
