<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>history::window</name>
    <message>
        <source>read</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>write</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>restore</source>
        <translation>Zurückspielen</translation>
    </message>
    <message>
        <source>compare</source>
        <translation>Vergleichen</translation>
    </message>
    <message>
        <source>verify</source>
        <translation>Prüfen</translation>
    </message>
    <message>
        <source>firmware update</source>
        <translation>Firmware-Aktualisierung</translation>
    </message>
    <message>
        <source>done</source>
        <translation>erledigt</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Export History</source>
        <translation>Verlauf exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>CSV-Dateien (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Lists only the exchanges with this unit</source>
        <translation>Zeigt nur die Vorgänge mit diesem Gerät</translation>
    </message>
    <message>
        <source>Lists only the exchanges of this kind</source>
        <translation>Zeigt nur die Vorgänge dieser Art</translation>
    </message>
    <message>
        <source>All kinds</source>
        <translation>Alle Arten</translation>
    </message>
    <message>
        <source>&amp;Unit:</source>
        <translation>&amp;Gerät:</translation>
    </message>
    <message>
        <source>&amp;Kind:</source>
        <translation>&amp;Art:</translation>
    </message>
    <message>
        <source>Exchanges</source>
        <translation>Vorgänge</translation>
    </message>
    <message>
        <source>The exchanges with units, newest first</source>
        <translation>Die Vorgänge mit Geräten, die neuesten zuerst</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Einzelheiten</translation>
    </message>
    <message>
        <source>Everything kept of the selected exchange</source>
        <translation>Alles, was vom gewählten Vorgang festgehalten ist</translation>
    </message>
    <message>
        <source>&amp;Open Table</source>
        <translation>Tabelle &amp;öffnen</translation>
    </message>
    <message>
        <source>Opens the table the selected exchange carried</source>
        <translation>Öffnet die Tabelle des gewählten Vorgangs</translation>
    </message>
    <message>
        <source>&amp;Export CSV…</source>
        <translation>CSV &amp;exportieren…</translation>
    </message>
    <message>
        <source>Writes the exchanges the filters select to a CSV file</source>
        <translation>Schreibt die Vorgänge, die die Filter wählen, in eine CSV-Datei</translation>
    </message>
    <message>
        <source>All units</source>
        <translation>Alle Geräte</translation>
    </message>
    <message>
        <source>The history %1 cannot be read: %2</source>
        <translation>Der Verlauf %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The newest %1 exchanges are listed; Export CSV writes them all.</source>
        <translation>Die neuesten %1 Vorgänge sind aufgeführt; CSV exportieren schreibt alle.</translation>
    </message>
    <message>
        <source>Exchanges listed: %1</source>
        <translation>Aufgeführte Vorgänge: %1</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Zeit:</translation>
    </message>
    <message>
        <source>Program:</source>
        <translation>Programm:</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Art:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Schnittstelle:</translation>
    </message>
    <message>
        <source>Device type answer:</source>
        <translation>Antwort zum Gerätetyp:</translation>
    </message>
    <message>
        <source>Firmware revisions:</source>
        <translation>Firmware-Stände:</translation>
    </message>
    <message>
        <source>LAN name:</source>
        <translation>LAN-Name:</translation>
    </message>
    <message>
        <source>Serial number:</source>
        <translation>Seriennummer:</translation>
    </message>
    <message>
        <source>Table:</source>
        <translation>Tabelle:</translation>
    </message>
    <message>
        <source>%1 bytes, SHA-256 %2</source>
        <translation>%1 Bytes, SHA-256 %2</translation>
    </message>
    <message>
        <source>Image:</source>
        <translation>Abbild:</translation>
    </message>
    <message>
        <source>Revisions before:</source>
        <translation>Stände vorher:</translation>
    </message>
    <message>
        <source>Revisions after:</source>
        <translation>Stände nachher:</translation>
    </message>
    <message>
        <source>Result (succeeded):</source>
        <translation>Ergebnis (gelungen):</translation>
    </message>
    <message>
        <source>Result (failed):</source>
        <translation>Ergebnis (fehlgeschlagen):</translation>
    </message>
    <message>
        <source>%1, %2, %3</source>
        <translation>%1, %2, %3</translation>
    </message>
    <message>
        <source>The history could not be exported to %1: %2</source>
        <translation>Der Verlauf konnte nicht nach %1 exportiert werden: %2</translation>
    </message>
    <message>
        <source>Exported to %1.</source>
        <translation>Exportiert nach %1.</translation>
    </message>
</context>
</TS>
