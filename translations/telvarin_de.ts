<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>About</name>
    <message>
        <source>proprietary; the terms are those of the licence that came with your copy</source>
        <translation>proprietär; es gelten die Bedingungen der Lizenz, die Ihrer Kopie beilag</translation>
    </message>
</context>
<context>
    <name>Backend</name>
    <message>
        <source>contact</source>
        <translation>Kontakt</translation>
    </message>
    <message>
        <source>call</source>
        <translation>Anruf</translation>
    </message>
    <message>
        <source>contact type</source>
        <translation>Kontakttyp</translation>
    </message>
    <message>
        <source>1 contact</source>
        <translation>1 Kontakt</translation>
    </message>
    <message numerus="yes">
        <source>%n contacts</source>
        <translation>
            <numerusform>%n Kontakt</numerusform>
            <numerusform>%n Kontakte</numerusform>
        </translation>
    </message>
    <message>
        <source>1 call</source>
        <translation>1 Anruf</translation>
    </message>
    <message numerus="yes">
        <source>%n calls</source>
        <translation>
            <numerusform>%n Anruf</numerusform>
            <numerusform>%n Anrufe</numerusform>
        </translation>
    </message>
    <message>
        <source>1 contact type</source>
        <translation>1 Kontakttyp</translation>
    </message>
    <message numerus="yes">
        <source>%n contact types</source>
        <translation>
            <numerusform>%n Kontakttyp</numerusform>
            <numerusform>%n Kontakttypen</numerusform>
        </translation>
    </message>
    <message>
        <source>The row cannot be deleted: rows of another table still use it.</source>
        <translation>Die Zeile kann nicht gelöscht werden: Zeilen einer anderen Tabelle verwenden sie noch.</translation>
    </message>
    <message>
        <source>The %1 cannot be deleted: it is still used by %2.</source>
        <translation>Der %1 kann nicht gelöscht werden, er wird noch verwendet: %2.</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
</context>
<context>
    <name>BaresipLink</name>
    <message>
        <source>The softphone link &quot;%1&quot; is not host:port (for example 127.0.0.1:4444).</source>
        <translation>Die Softphone-Verbindung „%1“ hat nicht die Form Host:Port (zum Beispiel 127.0.0.1:4444).</translation>
    </message>
    <message>
        <source>The softphone at %1:%2 is linked to another Telvarin.</source>
        <translation>Das Softphone unter %1:%2 ist mit einem anderen Telvarin verbunden.</translation>
    </message>
    <message>
        <source>Linked to the softphone at %1:%2.</source>
        <translation>Mit dem Softphone unter %1:%2 verbunden.</translation>
    </message>
    <message>
        <source>The softphone closed the link.</source>
        <translation>Das Softphone hat die Verbindung beendet.</translation>
    </message>
    <message>
        <source>Linking to the softphone at %1:%2…</source>
        <translation>Verbindung zum Softphone unter %1:%2 wird hergestellt…</translation>
    </message>
    <message>
        <source>No softphone at %1:%2 (%3); trying again.</source>
        <translation>Kein Softphone unter %1:%2 (%3); neuer Versuch folgt.</translation>
    </message>
</context>
<context>
    <name>BoundTextBox</name>
    <message>
        <source>&quot;%1&quot; is not a date.<byte value="xd"/>
Please type the date like this: %2.</source>
        <translation>„%1“ ist kein Datum.<byte value="xd"/>
Bitte geben Sie das Datum so ein: %2.</translation>
    </message>
</context>
<context>
    <name>CallerWindow</name>
    <message>
        <source>Incoming call</source>
        <translation>Eingehender Anruf</translation>
    </message>
    <message numerus="yes">
        <source>%n more contact(s) have this number</source>
        <translation>
            <numerusform>%n weiterer Kontakt hat diese Nummer</numerusform>
            <numerusform>%n weitere Kontakte haben diese Nummer</numerusform>
        </translation>
    </message>
    <message>
        <source>Last call %1: %2</source>
        <translation>Letzter Anruf %1: %2</translation>
    </message>
    <message>
        <source>No call logged before.</source>
        <translation>Bisher kein Anruf protokolliert.</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Not among your contacts</source>
        <translation>Nicht unter Ihren Kontakten</translation>
    </message>
    <message>
        <source>%1 · not among your contacts</source>
        <translation>%1 · nicht unter Ihren Kontakten</translation>
    </message>
    <message>
        <source>&amp;New contact</source>
        <translation>&amp;Neuer Kontakt</translation>
    </message>
    <message>
        <source>&amp;Add to contact…</source>
        <translation>Zu Kontakt &amp;hinzufügen…</translation>
    </message>
    <message>
        <source>&amp;Dismiss</source>
        <translation>&amp;Verwerfen</translation>
    </message>
    <message>
        <source>%1 - logged.</source>
        <translation>%1 – protokolliert.</translation>
    </message>
</context>
<context>
    <name>ColumnMappingDialog</name>
    <message>
        <source>Import %1</source>
        <translation>%1 importieren</translation>
    </message>
    <message>
        <source>Import columns</source>
        <translation>Spalten importieren</translation>
    </message>
    <message>
        <source>Choose the Telvarin field each column of the file goes to. Columns set to (none) are not imported.</source>
        <translation>Wählen Sie für jede Spalte der Datei das Telvarin-Feld, in das sie kommt. Spalten mit (keines) werden nicht importiert.</translation>
    </message>
    <message>
        <source>Preview of the first rows</source>
        <translation>Vorschau der ersten Zeilen</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keines)</translation>
    </message>
    <message>
        <source>(no header)</source>
        <translation>(ohne Überschrift)</translation>
    </message>
    <message>
        <source>Column %1, %2:</source>
        <translation>Spalte %1, %2:</translation>
    </message>
    <message>
        <source>Sample value of column %1</source>
        <translation>Beispielwert der Spalte %1</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(leer)</translation>
    </message>
    <message>
        <source>Fields of the columns</source>
        <translation>Felder der Spalten</translation>
    </message>
    <message>
        <source>Import &amp;duplicates too</source>
        <translation>&amp;Doppelte auch importieren</translation>
    </message>
    <message>
        <source>Without it, a contact whose name and e-mail address or a phone number are already in Telvarin is skipped.</source>
        <translation>Ohne diese Wahl wird ein Kontakt übersprungen, dessen Name und E-Mail-Adresse oder eine Telefonnummer schon in Telvarin stehen.</translation>
    </message>
    <message>
        <source>&amp;Import</source>
        <translation>&amp;Importieren</translation>
    </message>
    <message>
        <source>Columns %1 and %2 both go to %3. Choose (none) for one of them.</source>
        <translation>Die Spalten %1 und %2 gehen beide in %3. Wählen Sie für eine davon (keines).</translation>
    </message>
    <message>
        <source>No column goes to a Telvarin field yet.</source>
        <translation>Noch keine Spalte geht in ein Telvarin-Feld.</translation>
    </message>
</context>
<context>
    <name>Connection</name>
    <message>
        <source>The connection text names no provider: &quot;%1&quot;.</source>
        <translation>Der Verbindungstext nennt keinen Provider: „%1“.</translation>
    </message>
    <message>
        <source>Provider &quot;%1&quot; is not supported; the database opens with %2 or %3.</source>
        <translation>Der Provider „%1“ wird nicht unterstützt; die Datenbank öffnet sich mit %2 oder %3.</translation>
    </message>
    <message>
        <source>The connection text names no database file (Data Source): &quot;%1&quot;.</source>
        <translation>Der Verbindungstext nennt keine Datenbankdatei (Data Source): „%1“.</translation>
    </message>
    <message>
        <source>The connection to the database is closed.</source>
        <translation>Die Verbindung zur Datenbank ist geschlossen.</translation>
    </message>
</context>
<context>
    <name>ContactExporter</name>
    <message>
        <source>The file &quot;%1&quot; cannot be written: %2.</source>
        <translation>Die Datei „%1“ kann nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>There is no contact with the key %1; it may have been deleted meanwhile.</source>
        <translation>Es gibt keinen Kontakt mit dem Schlüssel %1; er wurde vielleicht inzwischen gelöscht.</translation>
    </message>
</context>
<context>
    <name>ContactImporter</name>
    <message>
        <source>An import is already under way on this connection.</source>
        <translation>Auf dieser Verbindung läuft bereits ein Import.</translation>
    </message>
    <message>
        <source>The connection to the database is closed.</source>
        <translation>Die Verbindung zur Datenbank ist geschlossen.</translation>
    </message>
    <message>
        <source>No import has begun.</source>
        <translation>Es hat kein Import begonnen.</translation>
    </message>
    <message>
        <source>nothing here goes to a Telvarin field; left out.</source>
        <translation>nichts davon gehört in ein Telvarin-Feld; ausgelassen.</translation>
    </message>
    <message>
        <source>The contact type &quot;%1&quot; was created.</source>
        <translation>Der Kontakttyp „%1“ wurde angelegt.</translation>
    </message>
    <message>
        <source> The card was left out.</source>
        <translation> Die Karte wurde ausgelassen.</translation>
    </message>
    <message>
        <source>1 card could not be read and was left out.</source>
        <translation>1 Karte konnte nicht gelesen werden und wurde ausgelassen.</translation>
    </message>
    <message numerus="yes">
        <source>%n cards could not be read and were left out.</source>
        <translation>
            <numerusform>%n Karte konnte nicht gelesen werden und wurde ausgelassen.</numerusform>
            <numerusform>%n Karten konnten nicht gelesen werden und wurden ausgelassen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n value(s) without a field of their own were put in Notes (see the warnings).</source>
        <translation>
            <numerusform>%n Wert ohne eigenes Feld kam in die Notizen (siehe die Warnungen).</numerusform>
            <numerusform>%n Werte ohne eigenes Feld kamen in die Notizen (siehe die Warnungen).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n value(s) Telvarin has no place for, such as pictures, were left out (see the warnings).</source>
        <translation>
            <numerusform>%n Wert, für den Telvarin keinen Platz hat, etwa ein Bild, wurde ausgelassen (siehe die Warnungen).</numerusform>
            <numerusform>%n Werte, für die Telvarin keinen Platz hat, etwa Bilder, wurden ausgelassen (siehe die Warnungen).</numerusform>
        </translation>
    </message>
    <message>
        <source>No column of the file goes to a Telvarin field: there is nothing to import.</source>
        <translation>Keine Spalte der Datei gehört in ein Telvarin-Feld: Es gibt nichts zu importieren.</translation>
    </message>
</context>
<context>
    <name>ContactTransfer</name>
    <message>
        <source>Import Contacts</source>
        <translation>Kontakte importieren</translation>
    </message>
    <message>
        <source>Telvarin cannot import %1.<byte value="xd"/>
<byte value="xd"/>
It imports vCard files (.vcf), CSV or tab-separated files (.csv, .tsv, .txt) and tables of Access databases (.mdb, .accdb).</source>
        <translation>Telvarin kann %1 nicht importieren.<byte value="xd"/>
<byte value="xd"/>
Es importiert vCard-Dateien (.vcf), CSV- oder tabulatorgetrennte Dateien (.csv, .tsv, .txt) und Tabellen von Access-Datenbanken (.mdb, .accdb).</translation>
    </message>
    <message>
        <source>%1 cannot be imported:<byte value="xd"/>
%2</source>
        <translation>%1 kann nicht importiert werden:<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>%1 has no tables to import.</source>
        <translation>%1 hat keine Tabellen zum Importieren.</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>A phone, by the type its row gives</source>
        <translation>Ein Telefon, nach dem Typ, den seine Zeile angibt</translation>
    </message>
    <message>
        <source>%1, table %2</source>
        <translation>%1, Tabelle %2</translation>
    </message>
    <message>
        <source>Importing %1…</source>
        <translation>%1 wird importiert…</translation>
    </message>
    <message>
        <source>%1 cannot be imported:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
Nothing of it has been stored.</source>
        <translation>%1 kann nicht importiert werden:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
Nichts davon wurde gespeichert.</translation>
    </message>
    <message>
        <source>%1 is not what its type says:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
Nothing of it has been stored. Import the contacts that can be read, leaving out the faulty ones?</source>
        <translation>%1 ist nicht, was sein Typ verspricht:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
Nichts davon wurde gespeichert. Die lesbaren Kontakte importieren und die fehlerhaften auslassen?</translation>
    </message>
    <message>
        <source>The import of %1 failed:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
Nothing of it has been stored.</source>
        <translation>Der Import von %1 ist fehlgeschlagen:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
Nichts davon wurde gespeichert.</translation>
    </message>
    <message>
        <source>The import was cancelled. Nothing of %1 has been stored.</source>
        <translation>Der Import wurde abgebrochen. Nichts von %1 wurde gespeichert.</translation>
    </message>
    <message numerus="yes">
        <source>%1 of the %n contact(s) of %2 are already in Telvarin (the same first and last name and the same e-mail address or a phone number, or every field the same); they are skipped.<byte value="xd"/>
<byte value="xd"/>
Import duplicates too?</source>
        <translation>
            <numerusform>%1 von %n Kontakt aus %2 ist bereits in Telvarin (derselbe Vor- und Nachname und dieselbe E-Mail-Adresse oder Telefonnummer, oder alle Felder gleich); er wird übersprungen.<byte value="xd"/>
<byte value="xd"/>
Doppelte auch importieren?</numerusform>
            <numerusform>%1 der %n Kontakte aus %2 sind bereits in Telvarin (derselbe Vor- und Nachname und dieselbe E-Mail-Adresse oder Telefonnummer, oder alle Felder gleich); sie werden übersprungen.<byte value="xd"/>
<byte value="xd"/>
Doppelte auch importieren?</numerusform>
        </translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message numerus="yes">
        <source>Imported from %1: %n contact(s).<byte value="xd"/>
Skipped as already in Telvarin: %2.<byte value="xd"/>
Warnings: %3.</source>
        <translation>
            <numerusform>Aus %1 importiert: %n Kontakt.<byte value="xd"/>
Übersprungen, weil schon in Telvarin: %2.<byte value="xd"/>
Warnungen: %3.</numerusform>
            <numerusform>Aus %1 importiert: %n Kontakte.<byte value="xd"/>
Übersprungen, weil schon in Telvarin: %2.<byte value="xd"/>
Warnungen: %3.</numerusform>
        </translation>
    </message>
    <message>
        <source>Notes: %1 (see the details).</source>
        <translation>Hinweise: %1 (siehe Details).</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Kontakte</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Kontakt</translation>
    </message>
    <message>
        <source>Export Contacts</source>
        <translation>Kontakte exportieren</translation>
    </message>
    <message>
        <source>vCard files (*.vcf)</source>
        <translation>vCard-Dateien (*.vcf)</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>Exporting to %1…</source>
        <translation>Export nach %1…</translation>
    </message>
    <message>
        <source>The contacts could not be written to %1:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
No file has been changed.</source>
        <translation>Die Kontakte konnten nicht nach %1 geschrieben werden:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
Keine Datei wurde geändert.</translation>
    </message>
    <message>
        <source>The contacts could not be read for %1:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
No file has been changed.</source>
        <translation>Die Kontakte für %1 konnten nicht gelesen werden:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
Keine Datei wurde geändert.</translation>
    </message>
    <message>
        <source>The export was cancelled. No file has been changed.</source>
        <translation>Der Export wurde abgebrochen. Keine Datei wurde geändert.</translation>
    </message>
    <message numerus="yes">
        <source>%n contact(s) exported to<byte value="xd"/>
%1</source>
        <translation>
            <numerusform>%n Kontakt exportiert nach<byte value="xd"/>
%1</numerusform>
            <numerusform>%n Kontakte exportiert nach<byte value="xd"/>
%1</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>Wird abgebrochen…</translation>
    </message>
</context>
<context>
    <name>CsvSource</name>
    <message>
        <source>The file &quot;%1&quot; cannot be read: %2.</source>
        <translation>Die Datei „%1“ kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>the file holds binary data; it is not a text table (CSV).</source>
        <translation>die Datei enthält Binärdaten; sie ist keine Texttabelle (CSV).</translation>
    </message>
    <message>
        <source>The file is not valid UTF-8 text; it was read as Windows-1252.</source>
        <translation>Die Datei ist kein gültiger UTF-8-Text; sie wurde als Windows-1252 gelesen.</translation>
    </message>
    <message>
        <source>The file is empty: it has no header line.</source>
        <translation>Die Datei ist leer: Sie hat keine Kopfzeile.</translation>
    </message>
    <message>
        <source>this is a vCard file, not a table; import it as a vCard (.vcf) file.</source>
        <translation>dies ist eine vCard-Datei, keine Tabelle; importieren Sie sie als vCard-Datei (.vcf).</translation>
    </message>
    <message>
        <source>Column %1</source>
        <translation>Spalte %1</translation>
    </message>
    <message>
        <source>the file holds a NUL character (binary data); it is not a text table (CSV).</source>
        <translation>die Datei enthält ein NUL-Zeichen (Binärdaten); sie ist keine Texttabelle (CSV).</translation>
    </message>
    <message>
        <source>this row has %1 fields but the header has %2 columns.</source>
        <translation>diese Zeile hat %1 Felder, die Kopfzeile aber %2 Spalten.</translation>
    </message>
    <message>
        <source>this row is longer than %1 million characters; no contact holds that much. The file is damaged or no table of contacts.</source>
        <translation>diese Zeile ist länger als %1 Millionen Zeichen; so viel enthält kein Kontakt. Die Datei ist beschädigt oder keine Kontakttabelle.</translation>
    </message>
    <message>
        <source>this row has more than %1 fields; no table of contacts has that many. The file is damaged or no table of contacts.</source>
        <translation>diese Zeile hat mehr als %1 Felder; so viele hat keine Kontakttabelle. Die Datei ist beschädigt oder keine Kontakttabelle.</translation>
    </message>
    <message>
        <source>the quoted field that begins on this line has no closing quote; the file is cut short or damaged.</source>
        <translation>dem Feld in Anführungszeichen, das in dieser Zeile beginnt, fehlt das schließende Anführungszeichen; die Datei ist abgeschnitten oder beschädigt.</translation>
    </message>
</context>
<context>
    <name>DataEnvironment</name>
    <message>
        <source>The data environment has no command named &quot;%1&quot;.</source>
        <translation>Die Datenumgebung hat keinen Befehl namens „%1“.</translation>
    </message>
    <message>
        <source>The report connection Cn1 is not open; its commands cannot run.</source>
        <translation>Die Berichtsverbindung Cn1 ist nicht geöffnet; ihre Befehle können nicht laufen.</translation>
    </message>
</context>
<context>
    <name>DataGrid</name>
    <message>
        <source>Operation is not allowed when the object is closed.</source>
        <translation>Der Vorgang ist nicht zulässig, solange das Objekt geschlossen ist.</translation>
    </message>
    <message>
        <source>Column %1 not found.</source>
        <translation>Spalte %1 nicht gefunden.</translation>
    </message>
    <message>
        <source>Column &apos;%1&apos; not found.</source>
        <translation>Spalte „%1“ nicht gefunden.</translation>
    </message>
</context>
<context>
    <name>DataReport</name>
    <message>
        <source>Preparing &quot;%1&quot;...</source>
        <translation>„%1“ wird vorbereitet ...</translation>
    </message>
    <message>
        <source>Page %p of %P</source>
        <translation>Seite %p von %P</translation>
    </message>
</context>
<context>
    <name>DataReport1</name>
    <message>
        <source>Alphabetical Contact Listing</source>
        <translation>Alphabetische Kontaktliste</translation>
    </message>
    <message>
        <source>Contact Name</source>
        <translation>Kontaktname</translation>
    </message>
    <message>
        <source>Company Name</source>
        <translation>Firmenname</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Work Phone</source>
        <translation>Telefon geschäftlich</translation>
    </message>
    <message>
        <source>Ext.</source>
        <translation>Durchw.</translation>
    </message>
    <message>
        <source>Fax Number</source>
        <translation>Faxnummer</translation>
    </message>
</context>
<context>
    <name>DataReport2</name>
    <message>
        <source>Call History</source>
        <translation>Anrufliste</translation>
    </message>
    <message>
        <source>Call Date</source>
        <translation>Anrufdatum</translation>
    </message>
    <message>
        <source>Call Time</source>
        <translation>Anrufzeit</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
</context>
<context>
    <name>DataReport3</name>
    <message>
        <source>Weekly Call Summary</source>
        <translation>Wöchentliche Anrufübersicht</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>Contact Name</source>
        <translation>Kontaktname</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>Work Phone</source>
        <translation>Telefon geschäftlich</translation>
    </message>
    <message>
        <source>Ext.</source>
        <translation>Durchw.</translation>
    </message>
    <message>
        <source>Fax Number</source>
        <translation>Faxnummer</translation>
    </message>
</context>
<context>
    <name>DatabaseStartup</name>
    <message>
        <source>&apos;%1&apos; could not be copied to &apos;%2&apos;: %3</source>
        <translation>„%1“ konnte nicht nach „%2“ kopiert werden: %3</translation>
    </message>
    <message>
        <source>&apos;%1&apos; could not be written: %2</source>
        <translation>„%1“ konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; could not be copied: %2</source>
        <translation>„%1“ konnte nicht kopiert werden: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; could not be written.</source>
        <translation>„%1“ konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Telvarin keeps your contacts in your own folder:<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
There is a database beside the program:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
Copy it to your folder? (No starts with a new database; the one beside the program is never changed.)</source>
        <translation>Telvarin bewahrt Ihre Kontakte in Ihrem eigenen Ordner auf:<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
Neben dem Programm liegt eine Datenbank:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
In Ihren Ordner kopieren? (Nein beginnt mit einer neuen Datenbank; die neben dem Programm bleibt unverändert.)</translation>
    </message>
    <message>
        <source>The folder &apos;%1&apos; for your contacts could not be made.</source>
        <translation>Der Ordner „%1“ für Ihre Kontakte konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Your contacts are now kept in<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
copied from %2, which stays as it was.</source>
        <translation>Ihre Kontakte liegen jetzt in<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
kopiert aus %2, das unverändert bleibt.</translation>
    </message>
    <message>
        <source>Telvarin made a new database for your contacts:<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
It holds the contact types %2; change them with Edit Contact Types.</source>
        <translation>Telvarin hat eine neue Datenbank für Ihre Kontakte angelegt:<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
Sie enthält die Kontakttypen %2; ändern Sie sie mit „Kontakttypen bearbeiten“.</translation>
    </message>
</context>
<context>
    <name>ErrorTrap</name>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Anwendungsfehler</translation>
    </message>
    <message>
        <source>at line %1</source>
        <translation>in Zeile %1</translation>
    </message>
    <message>
        <source>Please email screenshot of this message to %1</source>
        <translation>Bitte senden Sie ein Bildschirmfoto dieser Meldung per E-Mail an %1</translation>
    </message>
</context>
<context>
    <name>ExportDialog</name>
    <message>
        <source>Export Contacts</source>
        <translation>Kontakte exportieren</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Kontakte</translation>
    </message>
    <message>
        <source>&amp;All contacts</source>
        <translation>&amp;Alle Kontakte</translation>
    </message>
    <message>
        <source>Only the &amp;current contact</source>
        <translation>Nur den a&amp;ktuellen Kontakt</translation>
    </message>
    <message>
        <source>Only the &amp;current contact (%1)</source>
        <translation>Nur den a&amp;ktuellen Kontakt (%1)</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>&amp;vCard 3.0 (.vcf): address books and phones</source>
        <translation>&amp;vCard 3.0 (.vcf): Adressbücher und Telefone</translation>
    </message>
    <message>
        <source>C&amp;SV (.csv): spreadsheets</source>
        <translation>C&amp;SV (.csv): Tabellenkalkulationen</translation>
    </message>
    <message>
        <source>&amp;Export…</source>
        <translation>&amp;Exportieren…</translation>
    </message>
</context>
<context>
    <name>FieldMapping</name>
    <message>
        <source>Column %1</source>
        <translation>Spalte %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in the column &quot;%2&quot; is not a date; the %3 was left empty.</source>
        <translation>„%1“ in der Spalte „%2“ ist kein Datum; das Feld %3 blieb leer.</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>Phone (%1)</source>
        <translation>Telefon (%1)</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot; has no field of its own; it was put in Notes.</source>
        <translation>%1 „%2“ hat kein eigenes Feld; es kam in die Notizen.</translation>
    </message>
    <message>
        <source>Also in the imported row:
</source>
        <translation>Außerdem in der importierten Zeile:
</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>Separator</source>
        <translation>Trennlinie</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Kontakte</translation>
    </message>
    <message>
        <source>Calls</source>
        <translation>Anrufe</translation>
    </message>
    <message>
        <source>Contact list</source>
        <translation>Kontaktliste</translation>
    </message>
    <message>
        <source>Address ID</source>
        <translation>Adress-ID</translation>
    </message>
    <message>
        <source>FirstName</source>
        <translation>Vorname</translation>
    </message>
    <message>
        <source>Lastname</source>
        <translation>Nachname</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>Region</source>
        <translation>Region</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>Search </source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Edit Labels</source>
        <translation>Beschriftungen bearbeiten</translation>
    </message>
    <message>
        <source>Edit Contact Types</source>
        <translation>Kontakttypen bearbeiten</translation>
    </message>
    <message>
        <source>Record form</source>
        <translation>Datensatzformular</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Additional Info</source>
        <translation>Weitere Angaben</translation>
    </message>
    <message>
        <source>Create New Contact</source>
        <translation>Neuer Kontakt</translation>
    </message>
    <message>
        <source>Delete Current Contact</source>
        <translation>Kontakt löschen</translation>
    </message>
    <message>
        <source>Save Contact</source>
        <translation>Kontakt speichern</translation>
    </message>
    <message>
        <source>View Reports</source>
        <translation>Berichte anzeigen</translation>
    </message>
    <message>
        <source>contact</source>
        <translation>Kontakt</translation>
    </message>
    <message>
        <source>Contacts navigator</source>
        <translation>Kontakt-Navigator</translation>
    </message>
    <message>
        <source>%1 page</source>
        <translation>Seite %1</translation>
    </message>
    <message>
        <source>First Name:</source>
        <translation>Vorname:</translation>
    </message>
    <message>
        <source>Last Name:</source>
        <translation>Nachname:</translation>
    </message>
    <message>
        <source>Full Name:</source>
        <translation>Vollständiger Name:</translation>
    </message>
    <message>
        <source>E-mail Address:</source>
        <translation>E-Mail-Adresse:</translation>
    </message>
    <message>
        <source>Job Title:</source>
        <translation>Position:</translation>
    </message>
    <message>
        <source>Contact Type:</source>
        <translation>Kontakttyp:</translation>
    </message>
    <message>
        <source>Company:</source>
        <translation>Firma:</translation>
    </message>
    <message>
        <source>Salutation:</source>
        <translation>Anrede:</translation>
    </message>
    <message>
        <source>Phone Numbers</source>
        <translation>Telefonnummern</translation>
    </message>
    <message>
        <source>Business Phone:</source>
        <translation>Telefon geschäftlich:</translation>
    </message>
    <message>
        <source>Work Extension:</source>
        <translation>Durchwahl:</translation>
    </message>
    <message>
        <source>Home Phone:</source>
        <translation>Telefon privat:</translation>
    </message>
    <message>
        <source>Mobile Phone:</source>
        <translation>Mobiltelefon:</translation>
    </message>
    <message>
        <source>Fax Number:</source>
        <translation>Faxnummer:</translation>
    </message>
    <message>
        <source>City:</source>
        <translation>Ort:</translation>
    </message>
    <message>
        <source>State:</source>
        <translation>Bundesland:</translation>
    </message>
    <message>
        <source>Double click to edit label name</source>
        <translation>Doppelklicken, um die Beschriftung zu ändern</translation>
    </message>
    <message>
        <source>Post Code:</source>
        <translation>Postleitzahl:</translation>
    </message>
    <message>
        <source>Country:</source>
        <translation>Land:</translation>
    </message>
    <message>
        <source>Notes:</source>
        <translation>Notizen:</translation>
    </message>
    <message>
        <source>call</source>
        <translation>Anruf</translation>
    </message>
    <message>
        <source>Calls navigator</source>
        <translation>Anruf-Navigator</translation>
    </message>
    <message>
        <source>Add New Call</source>
        <translation>Neuer Anruf</translation>
    </message>
    <message>
        <source>Delete Current Call</source>
        <translation>Anruf löschen</translation>
    </message>
    <message>
        <source>Call notes</source>
        <translation>Anrufnotizen</translation>
    </message>
    <message>
        <source>Referred By:</source>
        <translation>Empfohlen von:</translation>
    </message>
    <message>
        <source>Marital Status:</source>
        <translation>Familienstand:</translation>
    </message>
    <message>
        <source>Hometown:</source>
        <translation>Heimatort:</translation>
    </message>
    <message>
        <source>Spouse Name:</source>
        <translation>Name des Ehepartners:</translation>
    </message>
    <message>
        <source>Birthdate:</source>
        <translation>Geburtsdatum:</translation>
    </message>
    <message>
        <source>Contact&apos;s Interests:</source>
        <translation>Interessen des Kontakts:</translation>
    </message>
    <message>
        <source>Spouse&apos;s Interests:</source>
        <translation>Interessen des Ehepartners:</translation>
    </message>
    <message>
        <source>Children Names:</source>
        <translation>Namen der Kinder:</translation>
    </message>
    <message>
        <source>Call Date</source>
        <translation>Anrufdatum</translation>
    </message>
    <message>
        <source>Call Time</source>
        <translation>Anrufzeit</translation>
    </message>
    <message>
        <source>There is no current contact to log a call for.</source>
        <translation>Es gibt keinen aktuellen Kontakt, für den ein Anruf eingetragen werden kann.</translation>
    </message>
    <message>
        <source>Do you really want to delete this call record ?<byte value="xd"/>
From: %1 %2</source>
        <translation>Wollen Sie diesen Anruf wirklich löschen?<byte value="xd"/>
Vom: %1 %2</translation>
    </message>
    <message>
        <source>Do you really want to delete this Contact ?<byte value="xd"/>
For: %1</source>
        <translation>Wollen Sie diesen Kontakt wirklich löschen?<byte value="xd"/>
Für: %1</translation>
    </message>
    <message>
        <source>New Contact</source>
        <translation>Neuer Kontakt</translation>
    </message>
    <message>
        <source>Please select contact type.</source>
        <translation>Bitte wählen Sie einen Kontakttyp.</translation>
    </message>
    <message>
        <source>%1<byte value="xd"/>
   saved.</source>
        <translation>%1<byte value="xd"/>
   gespeichert.</translation>
    </message>
    <message>
        <source>  Contact is changed.<byte value="xd"/>
Do you want to save your changes for <byte value="xd"/>
%1<byte value="xd"/>
 (choose Yes or No).</source>
        <translation>  Der Kontakt wurde geändert.<byte value="xd"/>
Wollen Sie Ihre Änderungen speichern für <byte value="xd"/>
%1<byte value="xd"/>
 (wählen Sie Ja oder Nein).</translation>
    </message>
    <message>
        <source>The changes of %1 are not saved. Telvarin stays open so that you can correct them.</source>
        <translation>Die Änderungen an %1 sind nicht gespeichert. Telvarin bleibt offen, damit Sie sie berichtigen können.</translation>
    </message>
    <message>
        <source>%1 menu</source>
        <translation>Menü %1</translation>
    </message>
    <message>
        <source>Menu bar</source>
        <translation>Menüleiste</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Import…</source>
        <translation>&amp;Importieren…</translation>
    </message>
    <message>
        <source>&amp;Export…</source>
        <translation>&amp;Exportieren…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Contact</source>
        <translation>&amp;Kontakt</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Add Call</source>
        <translation>Anruf &amp;hinzufügen</translation>
    </message>
    <message>
        <source>D&amp;elete Call</source>
        <translation>Anruf &amp;entfernen</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Extras</translation>
    </message>
    <message>
        <source>&amp;Search…</source>
        <translation>&amp;Suchen…</translation>
    </message>
    <message>
        <source>Contact &amp;Types…</source>
        <translation>Kontakt&amp;typen…</translation>
    </message>
    <message>
        <source>Edit &amp;Labels…</source>
        <translation>&amp;Beschriftungen bearbeiten…</translation>
    </message>
    <message>
        <source>&amp;Reports…</source>
        <translation>Be&amp;richte…</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Telvarin &amp;Handbook	F1</source>
        <translation>Telvarin-&amp;Handbuch	F1</translation>
    </message>
    <message>
        <source>&amp;About Telvarin</source>
        <translation>Ü&amp;ber Telvarin</translation>
    </message>
    <message>
        <source>About &amp;Qt</source>
        <translation>Über &amp;Qt</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>Über Qt</translation>
    </message>
    <message>
        <source>Telvarin version %1<byte value="xd"/>
Contacts and a log of phone calls.<byte value="xd"/>
<byte value="xd"/>
%2<byte value="xd"/>
Licence: %3<byte value="xd"/>
%4<byte value="xd"/>
<byte value="xd"/>
Database in use:<byte value="xd"/>
%5<byte value="xd"/>
<byte value="xd"/>
Built with Qt %6 (Help &gt; About Qt).</source>
        <translation>Telvarin Version %1<byte value="xd"/>
Kontakte und ein Protokoll der Telefonanrufe.<byte value="xd"/>
<byte value="xd"/>
%2<byte value="xd"/>
Lizenz: %3<byte value="xd"/>
%4<byte value="xd"/>
<byte value="xd"/>
Verwendete Datenbank:<byte value="xd"/>
%5<byte value="xd"/>
<byte value="xd"/>
Erstellt mit Qt %6 (Hilfe &gt; Über Qt).</translation>
    </message>
    <message>
        <source>About Telvarin</source>
        <translation>Über Telvarin</translation>
    </message>
    <message>
        <source>Contact type</source>
        <translation>Kontakttyp</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(leer)</translation>
    </message>
    <message>
        <source>  %1: yours %2, theirs %3</source>
        <translation>  %1: Ihres %2, das andere %3</translation>
    </message>
    <message>
        <source>  %1: theirs %2 (you did not change it; it stays theirs)</source>
        <translation>  %1: das andere %2 (von Ihnen nicht geändert; es bleibt so)</translation>
    </message>
    <message>
        <source>Changed by another user</source>
        <translation>Von einem anderen Benutzer geändert</translation>
    </message>
    <message>
        <source>Another user changed %1 while you were editing it:<byte value="xd"/>
</source>
        <translation>Ein anderer Benutzer hat %1 geändert, während Sie es bearbeitet haben:<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Keep mine: save your changes over theirs.<byte value="xd"/>
Take theirs: drop your changes and show theirs.<byte value="xd"/>
Edit further: keep your changes on screen, not saved yet.</source>
        <translation>Meine behalten: Ihre Änderungen über die anderen speichern.<byte value="xd"/>
Die anderen nehmen: Ihre Änderungen verwerfen und die anderen zeigen.<byte value="xd"/>
Weiter bearbeiten: Ihre Änderungen bleiben sichtbar, noch nicht gespeichert.</translation>
    </message>
    <message>
        <source>Keep mine</source>
        <translation>Meine behalten</translation>
    </message>
    <message>
        <source>Take theirs</source>
        <translation>Die anderen nehmen</translation>
    </message>
    <message>
        <source>Edit further</source>
        <translation>Weiter bearbeiten</translation>
    </message>
    <message>
        <source>Database: %1</source>
        <translation>Datenbank: %1</translation>
    </message>
    <message>
        <source>The changes of %1 are not saved. Keep them in a vCard file beside the program, to import later?</source>
        <translation>Die Änderungen an %1 sind nicht gespeichert. In einer vCard-Datei neben dem Programm aufbewahren, um sie später zu importieren?</translation>
    </message>
    <message>
        <source>Telvarin ends now; start it again when the server is back.</source>
        <translation>Telvarin wird jetzt beendet; starten Sie es erneut, wenn der Server wieder da ist.</translation>
    </message>
    <message>
        <source>Your changes are in %1</source>
        <translation>Ihre Änderungen stehen in %1</translation>
    </message>
    <message>
        <source>Unsaved %1 %2.vcf</source>
        <translation>Nicht gespeichert %1 %2.vcf</translation>
    </message>
    <message>
        <source>The changes could not be written to %1: %2</source>
        <translation>Die Änderungen konnten nicht nach %1 geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Anrufen</translation>
    </message>
    <message>
        <source>&amp;Call…</source>
        <translation>&amp;Anrufen…</translation>
    </message>
    <message>
        <source>Recent &amp;Calls…</source>
        <translation>&amp;Letzte Anrufe…</translation>
    </message>
    <message>
        <source>Softphone: linked</source>
        <translation>Softphone: verbunden</translation>
    </message>
    <message>
        <source>Softphone: %1</source>
        <translation>Softphone: %1</translation>
    </message>
    <message>
        <source>This contact has no telephone number to call.</source>
        <translation>Dieser Kontakt hat keine Telefonnummer, die angerufen werden kann.</translation>
    </message>
    <message>
        <source>Number to call</source>
        <translation>Anzurufende Nummer</translation>
    </message>
    <message>
        <source> ext. %1</source>
        <translation> Durchwahl %1</translation>
    </message>
    <message>
        <source>Softphone: a call of %1 is kept in Tools &gt; Recent Calls.</source>
        <translation>Softphone: Ein Anruf von %1 liegt unter Extras &gt; Letzte Anrufe bereit.</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Edit menu</source>
        <translation>Menü Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Backups…</source>
        <translation>Sic&amp;herungen…</translation>
    </message>
    <message>
        <source>Tr&amp;ash…</source>
        <translation>Papier&amp;korb…</translation>
    </message>
    <message>
        <source>Find &amp;Duplicates…</source>
        <translation>Do&amp;ppelte finden…</translation>
    </message>
    <message>
        <source>S&amp;ync Now</source>
        <translation>Jetzt s&amp;ynchronisieren</translation>
    </message>
    <message>
        <source>S&amp;ync Settings…</source>
        <translation>S&amp;ynchronisierung einrichten…</translation>
    </message>
</context>
<context>
    <name>Form2</name>
    <message>
        <source>Contact Types</source>
        <translation>Kontakttypen</translation>
    </message>
    <message>
        <source>Contact types</source>
        <translation>Kontakttypen</translation>
    </message>
    <message>
        <source>Delete Current Type</source>
        <translation>Typ löschen</translation>
    </message>
    <message>
        <source>Add New Type</source>
        <translation>Neuer Typ</translation>
    </message>
    <message>
        <source>contact type</source>
        <translation>Kontakttyp</translation>
    </message>
    <message>
        <source>Contact Type</source>
        <translation>Kontakttyp</translation>
    </message>
    <message>
        <source>Do you really want to delete this Contact Type ?<byte value="xd"/>
For: %1</source>
        <translation>Wollen Sie diesen Kontakttyp wirklich löschen?<byte value="xd"/>
Für: %1</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Erledigt.</translation>
    </message>
    <message>
        <source>New Type</source>
        <translation>Neuer Typ</translation>
    </message>
</context>
<context>
    <name>Form3</name>
    <message>
        <source>Alphabetical Contact Listing</source>
        <translation>Alphabetische Kontaktliste</translation>
    </message>
    <message>
        <source>Call History</source>
        <translation>Anrufliste</translation>
    </message>
    <message>
        <source>Weekly Call Summary</source>
        <translation>Wöchentliche Anrufübersicht</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Reports</source>
        <translation>Berichte</translation>
    </message>
</context>
<context>
    <name>Form4</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>&amp;Search:</source>
        <translation>&amp;Suchen:</translation>
    </message>
    <message>
        <source>Go</source>
        <translation>Los</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Search results</source>
        <translation>Suchergebnisse</translation>
    </message>
    <message>
        <source>FirstName</source>
        <translation>Vorname</translation>
    </message>
    <message>
        <source>Lastname</source>
        <translation>Nachname</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>Firma</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Position</translation>
    </message>
</context>
<context>
    <name>Form5</name>
    <message>
        <source>Edit Labels</source>
        <translation>Beschriftungen bearbeiten</translation>
    </message>
</context>
<context>
    <name>Handbook</name>
    <message>
        <source>The Telvarin Handbook is not installed.<byte value="xd"/>
<byte value="xd"/>
It is looked for in the folder &quot;help&quot; of the program folder (%1).</source>
        <translation>Das Telvarin-Handbuch ist nicht installiert.<byte value="xd"/>
<byte value="xd"/>
Es wird im Ordner „help“ des Programmordners gesucht (%1).</translation>
    </message>
</context>
<context>
    <name>ImportJob</name>
    <message>
        <source>Contact files (*.vcf *.vcard *.csv *.tsv *.txt *.mdb *.accdb)</source>
        <translation>Kontaktdateien (*.vcf *.vcard *.csv *.tsv *.txt *.mdb *.accdb)</translation>
    </message>
    <message>
        <source>vCard files (*.vcf *.vcard)</source>
        <translation>vCard-Dateien (*.vcf *.vcard)</translation>
    </message>
    <message>
        <source>CSV and tab-separated files (*.csv *.tsv *.txt)</source>
        <translation>CSV- und tabulatorgetrennte Dateien (*.csv *.tsv *.txt)</translation>
    </message>
    <message>
        <source>Access databases (*.mdb *.accdb)</source>
        <translation>Access-Datenbanken (*.mdb *.accdb)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source> The row was left out.</source>
        <translation> Die Zeile wurde ausgelassen.</translation>
    </message>
    <message>
        <source>Columns not imported: </source>
        <translation>Nicht importierte Spalten: </translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> und %1 weitere</translation>
    </message>
    <message>
        <source>1 row could not be read and was left out.</source>
        <translation>1 Zeile konnte nicht gelesen werden und wurde ausgelassen.</translation>
    </message>
    <message numerus="yes">
        <source>%n rows could not be read and were left out.</source>
        <translation>
            <numerusform>%n Zeile konnte nicht gelesen werden und wurde ausgelassen.</numerusform>
            <numerusform>%n Zeilen konnten nicht gelesen werden und wurden ausgelassen.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ImportWarning</name>
    <message>
        <source>Line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
</context>
<context>
    <name>JetFileTable</name>
    <message>
        <source>&apos;%1&apos; has no table named &apos;%2&apos;.</source>
        <translation>„%1“ hat keine Tabelle namens „%2“.</translation>
    </message>
    <message>
        <source>The table &apos;%1&apos; of &apos;%2&apos; could not be read: the file may be damaged.</source>
        <translation>Die Tabelle „%1“ von „%2“ konnte nicht gelesen werden: Die Datei ist vielleicht beschädigt.</translation>
    </message>
    <message>
        <source>The column &apos;%1&apos; of the table &apos;%2&apos; is of a kind Telvarin cannot read (type %3); it was left out.</source>
        <translation>Die Spalte „%1“ der Tabelle „%2“ ist von einer Art, die Telvarin nicht lesen kann (Typ %3); sie wurde ausgelassen.</translation>
    </message>
    <message>
        <source>The column &apos;%1&apos; of the table &apos;%2&apos; is a calculated Yes/No column, which Telvarin cannot read; it was left out.</source>
        <translation>Die Spalte „%1“ der Tabelle „%2“ ist eine berechnete Ja/Nein-Spalte, die Telvarin nicht lesen kann; sie wurde ausgelassen.</translation>
    </message>
    <message>
        <source>A row of the table &apos;%1&apos; of &apos;%2&apos; is damaged.</source>
        <translation>Eine Zeile der Tabelle „%1“ von „%2“ ist beschädigt.</translation>
    </message>
    <message>
        <source>A long value in the table &apos;%1&apos; of &apos;%2&apos; is damaged.</source>
        <translation>Ein langer Wert in der Tabelle „%1“ von „%2“ ist beschädigt.</translation>
    </message>
</context>
<context>
    <name>JetHandle</name>
    <message>
        <source>an unknown version (%1)</source>
        <translation>einer unbekannten Version (%1)</translation>
    </message>
    <message>
        <source>Could not find file &apos;%1&apos;.</source>
        <translation>Die Datei „%1“ wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a folder, not a database file.</source>
        <translation>„%1“ ist ein Ordner, keine Datenbankdatei.</translation>
    </message>
    <message>
        <source>The file &apos;%1&apos; cannot be read: %2.</source>
        <translation>Die Datei „%1“ kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not an Access database (.mdb or .accdb file).</source>
        <translation>„%1“ ist keine Access-Datenbank (.mdb- oder .accdb-Datei).</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is an Access database of %2, which this program cannot read.</source>
        <translation>„%1“ ist eine Access-Datenbank von %2, die dieses Programm nicht lesen kann.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; could not be read as an Access database of %2: it may be damaged or encrypted.</source>
        <translation>„%1“ konnte nicht als Access-Datenbank von %2 gelesen werden: Sie ist vielleicht beschädigt oder verschlüsselt.</translation>
    </message>
    <message>
        <source>The list of tables of &apos;%1&apos; could not be read: the file may be damaged or encrypted.</source>
        <translation>Die Tabellenliste von „%1“ konnte nicht gelesen werden: Die Datei ist vielleicht beschädigt oder verschlüsselt.</translation>
    </message>
</context>
<context>
    <name>JetProcess</name>
    <message>
        <source>signal %1</source>
        <translation>Signal %1</translation>
    </message>
    <message>
        <source>Access databases cannot be read: the reader &apos;%1&apos; is missing. Install Telvarin again.</source>
        <translation>Access-Datenbanken können nicht gelesen werden: Das Leseprogramm „%1“ fehlt. Installieren Sie Telvarin erneut.</translation>
    </message>
    <message>
        <source>The reader of Access databases cannot be started: %1.</source>
        <translation>Das Leseprogramm für Access-Datenbanken kann nicht gestartet werden: %1.</translation>
    </message>
    <message>
        <source>its reader stopped answering for %1 seconds</source>
        <translation>sein Leseprogramm hat %1 Sekunden lang nicht geantwortet</translation>
    </message>
    <message>
        <source> (The reader said: %1)</source>
        <translation> (Das Leseprogramm meldete: %1)</translation>
    </message>
    <message>
        <source>its reader was lost</source>
        <translation>sein Leseprogramm ging verloren</translation>
    </message>
    <message>
        <source>reading it needs more than %1 MiB of memory</source>
        <translation>das Lesen braucht mehr als %1 MiB Speicher</translation>
    </message>
    <message>
        <source>reading it took more than %1 seconds of processor time</source>
        <translation>das Lesen brauchte mehr als %1 Sekunden Prozessorzeit</translation>
    </message>
    <message>
        <source>its reader crashed (%1)</source>
        <translation>sein Leseprogramm ist abgestürzt (%1)</translation>
    </message>
    <message>
        <source>its reader stopped with exit code %1</source>
        <translation>sein Leseprogramm endete mit dem Exit-Code %1</translation>
    </message>
    <message>
        <source>its reader stopped before it was done</source>
        <translation>sein Leseprogramm endete, bevor es fertig war</translation>
    </message>
</context>
<context>
    <name>JetStream</name>
    <message>
        <source>&apos;%1&apos; seems to be damaged and cannot be read: %2.</source>
        <translation>„%1“ scheint beschädigt zu sein und kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>its reader sent data that makes no sense</source>
        <translation>sein Leseprogramm schickte unsinnige Daten</translation>
    </message>
</context>
<context>
    <name>JetTable</name>
    <message>
        <source>The table &apos;%1&apos; says it holds %2 rows, but only %3 could be read: the file may be damaged.</source>
        <translation>Die Tabelle „%1“ gibt %2 Zeilen an, aber nur %3 konnten gelesen werden: Die Datei ist vielleicht beschädigt.</translation>
    </message>
</context>
<context>
    <name>JetTableDialog</name>
    <message>
        <source>Import %1</source>
        <translation>%1 importieren</translation>
    </message>
    <message>
        <source>Choose a table to import</source>
        <translation>Eine Tabelle zum Importieren wählen</translation>
    </message>
    <message>
        <source>&amp;Table to import from %1:</source>
        <translation>&amp;Tabelle zum Import aus %1:</translation>
    </message>
    <message>
        <source>Tables</source>
        <translation>Tabellen</translation>
    </message>
    <message>
        <source> (1 row)</source>
        <translation> (1 Zeile)</translation>
    </message>
    <message numerus="yes">
        <source> (%Ln rows)</source>
        <translation>
            <numerusform> (%Ln Zeile)</numerusform>
            <numerusform> (%Ln Zeilen)</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Next…</source>
        <translation>&amp;Weiter…</translation>
    </message>
</context>
<context>
    <name>JetTableSource</name>
    <message>
        <source>Table &apos;%1&apos; of a %2 file.</source>
        <translation>Tabelle „%1“ einer %2-Datei.</translation>
    </message>
</context>
<context>
    <name>LegacyConversion</name>
    <message>
        <source>The database &apos;%1&apos; cannot be created in its folder: %2.</source>
        <translation>Die Datenbank „%1“ kann in ihrem Ordner nicht angelegt werden: %2.</translation>
    </message>
    <message>
        <source>%1 %2, %3: %4 Left empty.</source>
        <translation>%1 %2, %3: %4 Leer gelassen.</translation>
    </message>
    <message>
        <source>The row of %1 with the key %2 could not be converted: %3.</source>
        <translation>Die Zeile von %1 mit dem Schlüssel %2 konnte nicht umgewandelt werden: %3.</translation>
    </message>
    <message>
        <source>The conversion was cancelled.</source>
        <translation>Die Umwandlung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Contact %1 (%2): its type %3 no longer exists; kept with no type.</source>
        <translation>Kontakt %1 (%2): Sein Typ %3 existiert nicht mehr; ohne Typ behalten.</translation>
    </message>
    <message>
        <source>Call %1 of %2 (&quot;%3&quot;): its contact %4 no longer exists; not converted.</source>
        <translation>Anruf %1 vom %2 („%3“): Sein Kontakt %4 existiert nicht mehr; nicht umgewandelt.</translation>
    </message>
    <message>
        <source>no name</source>
        <translation>ohne Namen</translation>
    </message>
    <message>
        <source>The new database &apos;%1&apos; cannot be flushed.</source>
        <translation>Die neue Datenbank „%1“ kann nicht auf die Platte geschrieben werden.</translation>
    </message>
    <message>
        <source>The new database &apos;%1&apos; could not be written to the disk.</source>
        <translation>Die neue Datenbank „%1“ konnte nicht auf die Platte geschrieben werden.</translation>
    </message>
    <message>
        <source>Converted %1, %2 and %3.</source>
        <translation>Umgewandelt: %1, %2 und %3.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln contact types</source>
        <translation>
            <numerusform>%Ln Kontakttyp</numerusform>
            <numerusform>%Ln Kontakttypen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln contacts</source>
        <translation>
            <numerusform>%Ln Kontakt</numerusform>
            <numerusform>%Ln Kontakte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln calls</source>
        <translation>
            <numerusform>%Ln Anruf</numerusform>
            <numerusform>%Ln Anrufe</numerusform>
        </translation>
    </message>
    <message>
        <source>Columns Telvarin has no place for, not converted: %1.</source>
        <translation>Spalten, für die Telvarin keinen Platz hat, nicht umgewandelt: %1.</translation>
    </message>
    <message>
        <source>Columns the old database did not have, left empty: %1.</source>
        <translation>Spalten, die die alte Datenbank nicht hatte, leer gelassen: %1.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln calls whose contact no longer exists were not converted.</source>
        <translation>
            <numerusform>%Ln Anruf, dessen Kontakt nicht mehr existiert, wurde nicht umgewandelt.</numerusform>
            <numerusform>%Ln Anrufe, deren Kontakt nicht mehr existiert, wurden nicht umgewandelt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln contacts whose type no longer exists were kept with no type.</source>
        <translation>
            <numerusform>%Ln Kontakt, dessen Typ nicht mehr existiert, wurde ohne Typ behalten.</numerusform>
            <numerusform>%Ln Kontakte, deren Typ nicht mehr existiert, wurden ohne Typ behalten.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln values that fit no column were left empty.</source>
        <translation>
            <numerusform>%Ln Wert, der in keine Spalte passte, wurde leer gelassen.</numerusform>
            <numerusform>%Ln Werte, die in keine Spalte passten, wurden leer gelassen.</numerusform>
        </translation>
    </message>
    <message>
        <source>  … and %1 more.</source>
        <translation>  … und %1 weitere.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; exists already; an existing database is never overwritten. Move it away or choose another name.</source>
        <translation>„%1“ gibt es schon; eine vorhandene Datenbank wird nie überschrieben. Verschieben Sie sie oder wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>This is not a database of an earlier version of Telvarin: it has no table &apos;%1&apos; (it needs Contacts, Calls and Contact Types).</source>
        <translation>Dies ist keine Datenbank einer früheren Version von Telvarin: Ihr fehlt die Tabelle „%1“ (sie braucht Contacts, Calls und Contact Types).</translation>
    </message>
    <message>
        <source>&apos;%1&apos; could not be put in place (it appeared meanwhile, or the folder refused it); an existing database is never overwritten.</source>
        <translation>„%1“ konnte nicht an seinen Platz gesetzt werden (die Datei ist inzwischen aufgetaucht, oder der Ordner hat es verweigert); eine vorhandene Datenbank wird nie überschrieben.</translation>
    </message>
</context>
<context>
    <name>LegacyStartup</name>
    <message>
        <source>contact types</source>
        <translation>Kontakttypen</translation>
    </message>
    <message>
        <source>contacts</source>
        <translation>Kontakte</translation>
    </message>
    <message>
        <source>calls</source>
        <translation>Anrufe</translation>
    </message>
    <message>
        <source>Contacts.mdb was made by an earlier version of Telvarin. Convert it now? The original is kept as Contacts.jet.mdb.</source>
        <translation>Contacts.mdb stammt von einer früheren Version von Telvarin. Jetzt umwandeln? Das Original bleibt als Contacts.jet.mdb erhalten.</translation>
    </message>
    <message>
        <source>Contacts.mdb is unchanged.</source>
        <translation>Contacts.mdb ist unverändert.</translation>
    </message>
    <message>
        <source>Contacts.mdb cannot be converted: Contacts.jet.mdb exists already in its folder (%1) and is never overwritten. Move it away and start Telvarin again.</source>
        <translation>Contacts.mdb kann nicht umgewandelt werden: Contacts.jet.mdb gibt es schon in seinem Ordner (%1), und es wird nie überschrieben. Verschieben Sie es und starten Sie Telvarin erneut.</translation>
    </message>
    <message>
        <source>Contacts.mdb could not be read: %1</source>
        <translation>Contacts.mdb konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Contacts.mdb is an Access database, but not one of an earlier version of Telvarin: it does not have the tables Contacts, Calls and Contact Types.</source>
        <translation>Contacts.mdb ist eine Access-Datenbank, aber keine einer früheren Version von Telvarin: Ihr fehlen die Tabellen Contacts, Calls und Contact Types.</translation>
    </message>
    <message>
        <source>Contacts.mdb cannot be converted: its folder %1 cannot be written (%2).</source>
        <translation>Contacts.mdb kann nicht umgewandelt werden: In seinen Ordner %1 kann nicht geschrieben werden (%2).</translation>
    </message>
    <message>
        <source>Converting Contacts.mdb…</source>
        <translation>Contacts.mdb wird umgewandelt…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Converting Contacts.mdb</source>
        <translation>Contacts.mdb wird umgewandelt</translation>
    </message>
    <message>
        <source>Converting Contacts.mdb: %1 %2 of %3</source>
        <translation>Contacts.mdb wird umgewandelt: %1 %2 von %3</translation>
    </message>
    <message>
        <source>The conversion was cancelled.</source>
        <translation>Die Umwandlung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Contacts.mdb could not be converted: %1</source>
        <translation>Contacts.mdb konnte nicht umgewandelt werden: %1</translation>
    </message>
    <message>
        <source>Contacts.mdb could not be renamed to Contacts.jet.mdb; the converted database was not put in its place.</source>
        <translation>Contacts.mdb konnte nicht in Contacts.jet.mdb umbenannt werden; die umgewandelte Datenbank wurde nicht an ihre Stelle gesetzt.</translation>
    </message>
    <message>
        <source>The converted database could not take the name Contacts.mdb.</source>
        <translation>Die umgewandelte Datenbank konnte den Namen Contacts.mdb nicht erhalten.</translation>
    </message>
    <message>
        <source>Contacts.mdb was converted; the original is kept as Contacts.jet.mdb.

</source>
        <translation>Contacts.mdb wurde umgewandelt; das Original bleibt als Contacts.jet.mdb erhalten.

</translation>
    </message>
</context>
<context>
    <name>MessageRequest</name>
    <message>
        <source>Question</source>
        <translation>Frage</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>NameOrderedRows</name>
    <message>
        <source>The contacts&apos; names are too many to sort in memory.</source>
        <translation>Es sind zu viele Kontaktnamen, um sie im Speicher zu sortieren.</translation>
    </message>
</context>
<context>
    <name>NativeStatement</name>
    <message>
        <source>The connection to the database is closed.</source>
        <translation>Die Verbindung zur Datenbank ist geschlossen.</translation>
    </message>
</context>
<context>
    <name>NavigatorBar</name>
    <message>
        <source>First %1</source>
        <translation>Erster %1</translation>
    </message>
    <message>
        <source>Previous %1</source>
        <translation>Vorheriger %1</translation>
    </message>
    <message>
        <source>Next %1</source>
        <translation>Nächster %1</translation>
    </message>
    <message>
        <source>Last %1</source>
        <translation>Letzter %1</translation>
    </message>
</context>
<context>
    <name>PostgresAddress</name>
    <message>
        <source>the local server</source>
        <translation>dem lokalen Server</translation>
    </message>
    <message>
        <source>database &quot;%1&quot; on %2 port %3</source>
        <translation>Datenbank „%1“ auf %2 Port %3</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a PostgreSQL address; write it as postgresql://user@host:port/database?sslmode=require.</source>
        <translation>„%1“ ist keine PostgreSQL-Adresse; schreiben Sie sie als postgresql://user@host:port/database?sslmode=require.</translation>
    </message>
    <message>
        <source>The server address cannot be used: %1</source>
        <translation>Die Serveradresse kann nicht verwendet werden: %1</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no connection option of PostgreSQL.</source>
        <translation>„%1“ ist keine Verbindungsoption von PostgreSQL.</translation>
    </message>
    <message>
        <source>the option &apos;%1&apos; is given twice.</source>
        <translation>die Option „%1“ ist zweimal angegeben.</translation>
    </message>
    <message>
        <source>the option &apos;%1&apos; holds a control character.</source>
        <translation>die Option „%1“ enthält ein Steuerzeichen.</translation>
    </message>
    <message>
        <source>the port &apos;%1&apos; is no port number.</source>
        <translation>der Port „%1“ ist keine Portnummer.</translation>
    </message>
    <message>
        <source>the option &apos;%1&apos; holds a semicolon, which cannot be passed on.</source>
        <translation>die Option „%1“ enthält ein Semikolon, das nicht weitergegeben werden kann.</translation>
    </message>
    <message>
        <source>Qt&apos;s PostgreSQL driver (QPSQL) is not installed; the server cannot be used.</source>
        <translation>Der PostgreSQL-Treiber von Qt (QPSQL) ist nicht installiert; der Server kann nicht verwendet werden.</translation>
    </message>
    <message>
        <source>The server of the %1 asks for a password.</source>
        <translation>Der Server von %1 verlangt ein Passwort.</translation>
    </message>
    <message>
        <source>The server of the %1 refused the login: %2</source>
        <translation>Der Server von %1 hat die Anmeldung abgelehnt: %2</translation>
    </message>
    <message>
        <source>The server has no %1: %2</source>
        <translation>Der Server hat keine %1: %2</translation>
    </message>
    <message>
        <source>The database server of the %1 did not answer within %2 seconds: it accepts connections but does not answer them.</source>
        <translation>Der Datenbankserver von %1 hat nicht innerhalb von %2 Sekunden geantwortet: Er nimmt Verbindungen an, beantwortet sie aber nicht.</translation>
    </message>
    <message>
        <source>The database server of the %1 cannot be reached: %2</source>
        <translation>Der Datenbankserver von %1 ist nicht erreichbar: %2</translation>
    </message>
</context>
<context>
    <name>PostgresBackend</name>
    <message>
        <source>The database driver gave no PostgreSQL handle.</source>
        <translation>Der Datenbanktreiber lieferte kein PostgreSQL-Handle.</translation>
    </message>
    <message>
        <source>The %1 is not a Telvarin database (it has no %2 table). Create it with telvarin-createdb --server.</source>
        <translation>%1 ist keine Telvarin-Datenbank (ihr fehlt die Tabelle %2). Legen Sie sie mit telvarin-createdb --server an.</translation>
    </message>
    <message>
        <source>The connection to the database is closed.</source>
        <translation>Die Verbindung zur Datenbank ist geschlossen.</translation>
    </message>
    <message>
        <source>the rows being read are gone with it.</source>
        <translation>die gerade gelesenen Zeilen sind mit ihr verloren.</translation>
    </message>
    <message>
        <source> The unfinished work was not stored.</source>
        <translation> Die unfertige Arbeit wurde nicht gespeichert.</translation>
    </message>
    <message>
        <source>The table &apos;%1&apos; has no key column.</source>
        <translation>Die Tabelle „%1“ hat keine Schlüsselspalte.</translation>
    </message>
</context>
<context>
    <name>PostgresCursors</name>
    <message>
        <source>The connection was closed before all the rows were read.</source>
        <translation>Die Verbindung wurde geschlossen, bevor alle Zeilen gelesen waren.</translation>
    </message>
</context>
<context>
    <name>PostgresErrors</name>
    <message>
        <source>The database server (%1) did not answer within %2 seconds. It may be overloaded or stopped; nothing was changed by the step that waited.</source>
        <translation>Der Datenbankserver (%1) hat nicht innerhalb von %2 Sekunden geantwortet. Er ist vielleicht überlastet oder angehalten; der wartende Schritt hat nichts geändert.</translation>
    </message>
    <message>
        <source>The connection to the database server (%1) was lost: %2</source>
        <translation>Die Verbindung zum Datenbankserver (%1) ging verloren: %2</translation>
    </message>
    <message>
        <source>The query cannot be run: no such table (%1).</source>
        <translation>Die Abfrage kann nicht ausgeführt werden: Diese Tabelle gibt es nicht (%1).</translation>
    </message>
    <message>
        <source>The change refers to a row that does not exist in a related table, or other rows still refer to the value being changed (%1).</source>
        <translation>Die Änderung verweist auf eine Zeile, die es in einer verknüpften Tabelle nicht gibt, oder andere Zeilen verweisen noch auf den geänderten Wert (%1).</translation>
    </message>
    <message>
        <source>The change would store a value twice where it must be unique (%1).</source>
        <translation>Die Änderung würde einen Wert doppelt speichern, wo er eindeutig sein muss (%1).</translation>
    </message>
    <message>
        <source>A required value is missing (%1).</source>
        <translation>Ein nötiger Wert fehlt (%1).</translation>
    </message>
    <message>
        <source>The change was refused by a rule of the database (%1).</source>
        <translation>Die Änderung wurde von einer Regel der Datenbank abgelehnt (%1).</translation>
    </message>
    <message>
        <source>The row is locked by another user (waited %1 seconds). Try again when the other user has finished.</source>
        <translation>Die Zeile ist von einem anderen Benutzer gesperrt (%1 Sekunden gewartet). Versuchen Sie es erneut, wenn der andere Benutzer fertig ist.</translation>
    </message>
    <message>
        <source>The database server took longer than %1 seconds over a step and stopped it; nothing of that step was changed. Try again when the server is less busy.</source>
        <translation>Der Datenbankserver brauchte für einen Schritt länger als %1 Sekunden und hat ihn abgebrochen; nichts von diesem Schritt wurde geändert. Versuchen Sie es erneut, wenn der Server weniger beschäftigt ist.</translation>
    </message>
    <message>
        <source>A value does not fit its column (%1).</source>
        <translation>Ein Wert passt nicht in seine Spalte (%1).</translation>
    </message>
    <message>
        <source>The database cannot be read: %1. Ask the administrator of the server for access to Telvarin&apos;s tables.</source>
        <translation>Die Datenbank kann nicht gelesen werden: %1. Bitten Sie die Verwaltung des Servers um Zugriff auf die Tabellen von Telvarin.</translation>
    </message>
    <message>
        <source>The database cannot be written: %1.</source>
        <translation>In die Datenbank kann nicht geschrieben werden: %1.</translation>
    </message>
    <message>
        <source>The query cannot be run: %1.</source>
        <translation>Die Abfrage kann nicht ausgeführt werden: %1.</translation>
    </message>
    <message>
        <source>The connection to the database server was lost: %1</source>
        <translation>Die Verbindung zum Datenbankserver ging verloren: %1</translation>
    </message>
</context>
<context>
    <name>PrinterSettings</name>
    <message>
        <source>the print system does not know it</source>
        <translation>das Drucksystem kennt ihn nicht</translation>
    </message>
    <message>
        <source>The settings of the printer &quot;%1&quot; cannot be read: %2.</source>
        <translation>Die Einstellungen des Druckers „%1“ können nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The settings of the printer &quot;%1&quot; cannot be stored: %2.</source>
        <translation>Die Einstellungen des Druckers „%1“ können nicht gespeichert werden: %2.</translation>
    </message>
</context>
<context>
    <name>ProgressWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>RecentCalls</name>
    <message>
        <source>Recent calls</source>
        <translation>Letzte Anrufe</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Anruf</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Nummer</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>&amp;File with Current Contact</source>
        <translation>Beim aktuellen Kontakt &amp;ablegen</translation>
    </message>
    <message>
        <source>&amp;New Contact</source>
        <translation>&amp;Neuer Kontakt</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>The call was deleted.</source>
        <translation>Der Anruf wurde gelöscht.</translation>
    </message>
    <message>
        <source>Moves the call into the call log of %1</source>
        <translation>Verschiebt den Anruf in die Anrufliste von %1</translation>
    </message>
    <message>
        <source>No calls are waiting to be filed.</source>
        <translation>Es warten keine Anrufe auf Ablage.</translation>
    </message>
    <message>
        <source>The call was moved into the contact&apos;s call log.</source>
        <translation>Der Anruf wurde in die Anrufliste des Kontakts verschoben.</translation>
    </message>
</context>
<context>
    <name>Recordset</name>
    <message>
        <source>The record set is closed.</source>
        <translation>Die Datensatzgruppe ist geschlossen.</translation>
    </message>
    <message>
        <source>The connection of the record set is closed.</source>
        <translation>Die Verbindung der Datensatzgruppe ist geschlossen.</translation>
    </message>
    <message>
        <source>There is no current record: the record set stands before its first or after its last row, or the row was deleted.</source>
        <translation>Es gibt keinen aktuellen Datensatz: Die Datensatzgruppe steht vor ihrer ersten oder nach ihrer letzten Zeile, oder die Zeile wurde gelöscht.</translation>
    </message>
    <message>
        <source>The record set is read-only: it was opened for reading, or its source is not a single table whose rows can be written.</source>
        <translation>Die Datensatzgruppe ist schreibgeschützt: Sie wurde zum Lesen geöffnet, oder ihre Quelle ist keine einzelne Tabelle, deren Zeilen geschrieben werden können.</translation>
    </message>
    <message>
        <source>There is no field at position %1; the record set has %2 fields.</source>
        <translation>An Position %1 gibt es kein Feld; die Datensatzgruppe hat %2 Felder.</translation>
    </message>
    <message>
        <source>There is no field named &apos;%1&apos; in this record set.</source>
        <translation>In dieser Datensatzgruppe gibt es kein Feld namens „%1“.</translation>
    </message>
    <message>
        <source>The record set is already past its last row; it cannot move further.</source>
        <translation>Die Datensatzgruppe steht schon hinter ihrer letzten Zeile; sie kann nicht weiter.</translation>
    </message>
    <message>
        <source>The record set is already before its first row; it cannot move further.</source>
        <translation>Die Datensatzgruppe steht schon vor ihrer ersten Zeile; sie kann nicht weiter.</translation>
    </message>
    <message>
        <source>There is no row %1 in the record set.</source>
        <translation>Die Datensatzgruppe hat keine Zeile %1.</translation>
    </message>
</context>
<context>
    <name>RecordsetEditing</name>
    <message>
        <source>The row was deleted by another user since you read it; your changes are kept but cannot be stored. Cancel them to go on.</source>
        <translation>Die Zeile wurde von einem anderen Benutzer gelöscht, seit Sie sie gelesen haben; Ihre Änderungen bleiben erhalten, können aber nicht gespeichert werden. Verwerfen Sie sie, um weiterzumachen.</translation>
    </message>
    <message>
        <source>The row was changed by another user since you read it; your changes are kept. Press Save Contact again to store them over the other user&apos;s changes, or cancel them to see the stored row.</source>
        <translation>Die Zeile wurde von einem anderen Benutzer geändert, seit Sie sie gelesen haben; Ihre Änderungen bleiben erhalten. Drücken Sie erneut „Kontakt speichern“, um sie über die Änderungen des anderen Benutzers zu speichern, oder verwerfen Sie sie, um die gespeicherte Zeile zu sehen.</translation>
    </message>
</context>
<context>
    <name>RecordsetFind</name>
    <message>
        <source>The criterion &quot;%1&quot; cannot be read; write it as field=value, for example contactid=17.</source>
        <translation>Das Kriterium „%1“ kann nicht gelesen werden; schreiben Sie es als Feld=Wert, zum Beispiel contactid=17.</translation>
    </message>
</context>
<context>
    <name>RecordsetLoading</name>
    <message>
        <source>The connection is closed; a record set needs an open connection.</source>
        <translation>Die Verbindung ist geschlossen; eine Datensatzgruppe braucht eine offene Verbindung.</translation>
    </message>
</context>
<context>
    <name>ReportDocument</name>
    <message>
        <source>The report %1 needs the rows of the command %2, not %3.</source>
        <translation>Der Bericht %1 braucht die Zeilen des Befehls %2, nicht %3.</translation>
    </message>
    <message>
        <source>The field %1 of the report %2 stands in the section %3, which prints no row.</source>
        <translation>Das Feld %1 des Berichts %2 steht im Bereich %3, der keine Zeile druckt.</translation>
    </message>
    <message>
        <source>The report %1 cannot be built: its field %2 shows the column &quot;%3&quot;, which the command %4 does not return.</source>
        <translation>Der Bericht %1 kann nicht erstellt werden: Sein Feld %2 zeigt die Spalte „%3“, die der Befehl %4 nicht liefert.</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; is %2 twips wide, but the %3 paper (%4) leaves only %5 twips between its margins. Choose wider paper.</source>
        <translation>Der Bericht „%1“ ist %2 Twips breit, aber das Papier im %3 (%4) lässt zwischen seinen Rändern nur %5 Twips. Wählen Sie breiteres Papier.</translation>
    </message>
    <message>
        <source>landscape</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>The %1 paper is too short for the headers and footers of the report &quot;%2&quot;.</source>
        <translation>Das Papier %1 ist zu kurz für die Kopf- und Fußzeilen des Berichts „%2“.</translation>
    </message>
    <message>
        <source>at least %1</source>
        <translation>mindestens %1</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; cannot be sent to its output.</source>
        <translation>Der Bericht „%1“ kann nicht ausgegeben werden.</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; has not been laid out.</source>
        <translation>Der Bericht „%1“ wurde nicht gesetzt.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be written: %2</source>
        <translation>Die Datei „%1“ kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>ReportPageView</name>
    <message>
        <source>Report page</source>
        <translation>Berichtsseite</translation>
    </message>
</context>
<context>
    <name>ReportPreview</name>
    <message>
        <source>Report preview</source>
        <translation>Berichtsvorschau</translation>
    </message>
    <message>
        <source>&amp;First</source>
        <translation>&amp;Erste</translation>
    </message>
    <message>
        <source>Shows the first page</source>
        <translation>Zeigt die erste Seite</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Vorherige</translation>
    </message>
    <message>
        <source>Shows the previous page</source>
        <translation>Zeigt die vorherige Seite</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Nächste</translation>
    </message>
    <message>
        <source>Shows the next page</source>
        <translation>Zeigt die nächste Seite</translation>
    </message>
    <message>
        <source>&amp;Last</source>
        <translation>&amp;Letzte</translation>
    </message>
    <message>
        <source>Shows the last page</source>
        <translation>Zeigt die letzte Seite</translation>
    </message>
    <message>
        <source>P&amp;rint...</source>
        <translation>&amp;Drucken ...</translation>
    </message>
    <message>
        <source>Prints the report</source>
        <translation>Druckt den Bericht</translation>
    </message>
    <message>
        <source>&amp;Export PDF...</source>
        <translation>Als &amp;PDF exportieren ...</translation>
    </message>
    <message>
        <source>Saves the report as a PDF file</source>
        <translation>Speichert den Bericht als PDF-Datei</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Closes the preview</source>
        <translation>Schließt die Vorschau</translation>
    </message>
    <message>
        <source>P&amp;age:</source>
        <translation>Sei&amp;te:</translation>
    </message>
    <message>
        <source>Whole page</source>
        <translation>Ganze Seite</translation>
    </message>
    <message>
        <source>Page width</source>
        <translation>Seitenbreite</translation>
    </message>
    <message>
        <source>&amp;Zoom:</source>
        <translation>&amp;Zoom:</translation>
    </message>
    <message>
        <source>Report pages</source>
        <translation>Berichtsseiten</translation>
    </message>
    <message>
        <source>Preparing &quot;%1&quot;...</source>
        <translation>„%1“ wird vorbereitet ...</translation>
    </message>
    <message>
        <source>of %1</source>
        <translation>von %1</translation>
    </message>
    <message>
        <source>of at least %1</source>
        <translation>von mindestens %1</translation>
    </message>
    <message>
        <source>Report page %1 of %2</source>
        <translation>Berichtsseite %1 von %2</translation>
    </message>
    <message>
        <source>Report page %1 of at least %2</source>
        <translation>Berichtsseite %1 von mindestens %2</translation>
    </message>
    <message>
        <source>Report page</source>
        <translation>Berichtsseite</translation>
    </message>
    <message>
        <source>Writing %1...</source>
        <translation>%1 wird geschrieben ...</translation>
    </message>
    <message>
        <source>Printing %1...</source>
        <translation>%1 wird gedruckt ...</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Als PDF exportieren</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF-Dateien (*.pdf)</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>Schema</name>
    <message>
        <source>&apos;%1&apos; exists already; an existing database is never overwritten. Move it away or choose another name.</source>
        <translation>„%1“ gibt es schon; eine vorhandene Datenbank wird nie überschrieben. Verschieben Sie sie oder wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>The folder &apos;%1&apos; does not exist.</source>
        <translation>Den Ordner „%1“ gibt es nicht.</translation>
    </message>
    <message>
        <source>The database &apos;%1&apos; cannot be created: %2.</source>
        <translation>Die Datenbank „%1“ kann nicht angelegt werden: %2.</translation>
    </message>
    <message>
        <source>The database &apos;%1&apos; could not be created: %2</source>
        <translation>Die Datenbank „%1“ konnte nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; could not be put in place (it appeared meanwhile, or the folder refused it); an existing database is never overwritten.</source>
        <translation>„%1“ konnte nicht an seinen Platz gesetzt werden (die Datei ist inzwischen aufgetaucht, oder der Ordner hat es verweigert); eine vorhandene Datenbank wird nie überschrieben.</translation>
    </message>
</context>
<context>
    <name>ServerLogin</name>
    <message>
        <source>Password for the %1:</source>
        <translation>Passwort für %1:</translation>
    </message>
    <message>
        <source>The password was not accepted (try %1 of %2).
</source>
        <translation>Das Passwort wurde nicht angenommen (Versuch %1 von %2).
</translation>
    </message>
    <message>
        <source>The server of the %1 asks for a password and none was given.</source>
        <translation>Der Server von %1 verlangt ein Passwort, und es wurde keines angegeben.</translation>
    </message>
    <message>
        <source>The password was refused %1 times; Telvarin ends. Ask the administrator of the server for your password. (%2)</source>
        <translation>Das Passwort wurde %1-mal abgelehnt; Telvarin wird beendet. Fragen Sie die Verwaltung des Servers nach Ihrem Passwort. (%2)</translation>
    </message>
</context>
<context>
    <name>ServerSchema</name>
    <message>
        <source>The database driver gave no PostgreSQL handle.</source>
        <translation>Der Datenbanktreiber lieferte kein PostgreSQL-Handle.</translation>
    </message>
    <message>
        <source>The rows of %1 could not be copied: %2</source>
        <translation>Die Zeilen von %1 konnten nicht kopiert werden: %2</translation>
    </message>
    <message>
        <source>The database already holds %1; an existing database is never overwritten. Choose an empty database.</source>
        <translation>Die Datenbank enthält bereits %1; eine vorhandene Datenbank wird nie überschrieben. Wählen Sie eine leere Datenbank.</translation>
    </message>
    <message>
        <source>The database could not be set up (nothing was changed): %1</source>
        <translation>Die Datenbank konnte nicht eingerichtet werden (nichts wurde geändert): %1</translation>
    </message>
    <message>
        <source>The database holds no Telvarin contacts (no tables Contacts and Calls); nothing was changed.</source>
        <translation>Die Datenbank enthält keine Telvarin-Kontakte (keine Tabellen Contacts und Calls); nichts wurde geändert.</translation>
    </message>
    <message>
        <source>added the index &quot;ContactsByReportName&quot; (reports by name)</source>
        <translation>den Index „ContactsByReportName“ angelegt (Berichte nach Namen)</translation>
    </message>
    <message>
        <source>report 2 finds its letters along that index (&quot;qryRep2A&quot;)</source>
        <translation>Bericht 2 findet seine Buchstaben über diesen Index („qryRep2A“)</translation>
    </message>
</context>
<context>
    <name>ServerWatch</name>
    <message>
        <source>The database server does not answer; Telvarin keeps trying and keeps what you typed. %1</source>
        <translation>Der Datenbankserver antwortet nicht; Telvarin versucht es weiter und behält, was Sie eingegeben haben. %1</translation>
    </message>
    <message>
        <source>The database server has not answered for %1 seconds: %2</source>
        <translation>Der Datenbankserver hat %1 Sekunden lang nicht geantwortet: %2</translation>
    </message>
</context>
<context>
    <name>ShapeCommand</name>
    <message>
        <source>the end of the command</source>
        <translation>das Ende des Befehls</translation>
    </message>
    <message>
        <source>The shape command cannot be read: %1 expected at character %2 of &quot;%3&quot;.</source>
        <translation>Der Shape-Befehl kann nicht gelesen werden: %1 erwartet bei Zeichen %2 von „%3“.</translation>
    </message>
    <message>
        <source>a name</source>
        <translation>ein Name</translation>
    </message>
    <message>
        <source>a closing %1</source>
        <translation>ein schließendes %1</translation>
    </message>
    <message>
        <source>a query inside the braces</source>
        <translation>eine Abfrage in den geschweiften Klammern</translation>
    </message>
    <message>
        <source>The relation column &apos;%1&apos; is missing from the rows of %2.</source>
        <translation>Die Verknüpfungsspalte „%1“ fehlt in den Zeilen von %2.</translation>
    </message>
</context>
<context>
    <name>Softphone</name>
    <message>
        <source>The softphone refused the call: %1</source>
        <translation>Das Softphone hat den Anruf abgelehnt: %1</translation>
    </message>
    <message>
        <source>The softphone is not linked: %1</source>
        <translation>Das Softphone ist nicht verbunden: %1</translation>
    </message>
    <message>
        <source>A call could not be logged yet (%1); it is kept and logged as soon as the database takes it.</source>
        <translation>Ein Anruf konnte noch nicht protokolliert werden (%1); er wird aufbewahrt und protokolliert, sobald die Datenbank ihn annimmt.</translation>
    </message>
    <message>
        <source>The call log cannot be opened for the softphone: %1</source>
        <translation>Die Anrufliste kann für das Softphone nicht geöffnet werden: %1</translation>
    </message>
</context>
<context>
    <name>Splash</name>
    <message>
        <source>Frame line</source>
        <translation>Rahmenlinie</translation>
    </message>
    <message>
        <source>Telvarin splash screen</source>
        <translation>Telvarin-Startbild</translation>
    </message>
    <message>
        <source>Splash picture</source>
        <translation>Startbild</translation>
    </message>
    <message>
        <source>Hide this at next startup</source>
        <translation>Beim nächsten Start nicht mehr zeigen</translation>
    </message>
</context>
<context>
    <name>SqliteBackend</name>
    <message>
        <source>out of memory</source>
        <translation>kein Speicher mehr frei</translation>
    </message>
    <message>
        <source>Could not find file &apos;%1&apos;.</source>
        <translation>Die Datei „%1“ wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a folder, not a Telvarin database.</source>
        <translation>„%1“ ist ein Ordner, keine Telvarin-Datenbank.</translation>
    </message>
    <message>
        <source>The database file &apos;%1&apos; cannot be read: %2.</source>
        <translation>Die Datenbankdatei „%1“ kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a Telvarin database (unrecognised format).</source>
        <translation>„%1“ ist keine Telvarin-Datenbank (unbekanntes Format).</translation>
    </message>
    <message>
        <source>The database file &apos;%1&apos; is read-only; Telvarin needs to write to it. Make the file writable and try again.</source>
        <translation>Die Datenbankdatei „%1“ ist schreibgeschützt; Telvarin muss in sie schreiben. Machen Sie die Datei beschreibbar und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The folder of the database &apos;%1&apos; is read-only; the database keeps its journal beside the file. Make the folder writable and try again.</source>
        <translation>Der Ordner der Datenbank „%1“ ist schreibgeschützt; die Datenbank führt ihr Journal neben der Datei. Machen Sie den Ordner beschreibbar und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The database &apos;%1&apos; cannot be opened: %2</source>
        <translation>Die Datenbank „%1“ kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>The database driver gave no SQLite handle.</source>
        <translation>Der Datenbanktreiber lieferte kein SQLite-Handle.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a Telvarin database (it has no %2 table).</source>
        <translation>„%1“ ist keine Telvarin-Datenbank (ihr fehlt die Tabelle %2).</translation>
    </message>
    <message>
        <source>The database &apos;%1&apos; can only be read; Telvarin needs to write to it.</source>
        <translation>Die Datenbank „%1“ kann nur gelesen werden; Telvarin muss in sie schreiben.</translation>
    </message>
    <message>
        <source>The database</source>
        <translation>Die Datenbank</translation>
    </message>
    <message>
        <source>The database &apos;%1&apos;</source>
        <translation>Die Datenbank „%1“</translation>
    </message>
    <message>
        <source>%1 is locked by another user or program (waited %2 seconds). Try again when the other program has finished.</source>
        <translation>%1 ist von einem anderen Benutzer oder Programm gesperrt (%2 Sekunden gewartet). Versuchen Sie es erneut, wenn das andere Programm fertig ist.</translation>
    </message>
    <message>
        <source>%1 cannot be written: the file or its folder is read-only (%2).</source>
        <translation>In %1 kann nicht geschrieben werden: Die Datei oder ihr Ordner ist schreibgeschützt (%2).</translation>
    </message>
    <message>
        <source>%1 is damaged or not a Telvarin database (%2).</source>
        <translation>%1 ist beschädigt oder keine Telvarin-Datenbank (%2).</translation>
    </message>
    <message>
        <source>The disk is full; nothing was stored (%1).</source>
        <translation>Der Datenträger ist voll; nichts wurde gespeichert (%1).</translation>
    </message>
    <message>
        <source>A value does not fit its column (%1).</source>
        <translation>Ein Wert passt nicht in seine Spalte (%1).</translation>
    </message>
    <message>
        <source>The query cannot be run: %1.</source>
        <translation>Die Abfrage kann nicht ausgeführt werden: %1.</translation>
    </message>
    <message>
        <source>The change refers to a row that does not exist in a related table, or other rows still refer to the value being changed (%1).</source>
        <translation>Die Änderung verweist auf eine Zeile, die es in einer verknüpften Tabelle nicht gibt, oder andere Zeilen verweisen noch auf den geänderten Wert (%1).</translation>
    </message>
    <message>
        <source>The change would store a value twice where it must be unique (%1).</source>
        <translation>Die Änderung würde einen Wert doppelt speichern, wo er eindeutig sein muss (%1).</translation>
    </message>
    <message>
        <source>A required value is missing (%1).</source>
        <translation>Ein nötiger Wert fehlt (%1).</translation>
    </message>
    <message>
        <source>The change was refused by a rule of the database (%1).</source>
        <translation>Die Änderung wurde von einer Regel der Datenbank abgelehnt (%1).</translation>
    </message>
</context>
<context>
    <name>StartOptions</name>
    <message>
        <source>Telvarin keeps a contact database and a log of the telephone calls made to each contact.</source>
        <translation>Telvarin führt eine Kontaktdatenbank und ein Protokoll der Telefonanrufe bei jedem Kontakt.</translation>
    </message>
    <message>
        <source>Opens FILE instead of the database chosen by the settings or the program folder.</source>
        <translation>Öffnet DATEI statt der Datenbank, die die Einstellungen oder der Programmordner bestimmen.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Unerwartetes Argument &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>--database needs the path of a database file.</source>
        <translation>--database braucht den Pfad einer Datenbankdatei.</translation>
    </message>
    <message>
        <source>Try &apos;telvarin --help&apos; for more information.</source>
        <translation>Mehr dazu mit &apos;telvarin --help&apos;.</translation>
    </message>
</context>
<context>
    <name>TelvarinApplication</name>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Run-time error &apos;%1&apos;:</source>
        <translation>Laufzeitfehler &apos;%1&apos;:</translation>
    </message>
</context>
<context>
    <name>VCardLineReader</name>
    <message>
        <source>the file holds binary data; it is not a vCard file.</source>
        <translation>die Datei enthält Binärdaten; sie ist keine vCard-Datei.</translation>
    </message>
    <message>
        <source>this line is longer than %1 MB; no vCard holds such a line.</source>
        <translation>diese Zeile ist länger als %1 MB; keine vCard enthält eine solche Zeile.</translation>
    </message>
    <message>
        <source>this property is longer than %1 MB; no contact holds that much.</source>
        <translation>diese Eigenschaft ist länger als %1 MB; so viel enthält kein Kontakt.</translation>
    </message>
    <message>
        <source>a property without a name.</source>
        <translation>eine Eigenschaft ohne Namen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a vCard property (no colon); the file is not a vCard file or is damaged.</source>
        <translation>„%1“ ist keine vCard-Eigenschaft (kein Doppelpunkt); die Datei ist keine vCard-Datei oder beschädigt.</translation>
    </message>
    <message>
        <source>the value holds a NUL character (binary data); it is not text.</source>
        <translation>der Wert enthält ein NUL-Zeichen (Binärdaten); er ist kein Text.</translation>
    </message>
</context>
<context>
    <name>VCardReader</name>
    <message>
        <source>%1 was left out: Telvarin has no place for it.</source>
        <translation>%1 wurde ausgelassen: Telvarin hat keinen Platz dafür.</translation>
    </message>
    <message>
        <source>Middle name</source>
        <translation>Zweiter Vorname</translation>
    </message>
    <message>
        <source>Name prefix</source>
        <translation>Namenspräfix</translation>
    </message>
    <message>
        <source>Name suffix</source>
        <translation>Namenssuffix</translation>
    </message>
    <message>
        <source>Home fax</source>
        <translation>Fax privat</translation>
    </message>
    <message>
        <source>Work phone</source>
        <translation>Telefon geschäftlich</translation>
    </message>
    <message>
        <source>Home phone</source>
        <translation>Telefon privat</translation>
    </message>
    <message>
        <source>Address label</source>
        <translation>Adressetikett</translation>
    </message>
    <message>
        <source>The picture (PHOTO)</source>
        <translation>Das Bild (PHOTO)</translation>
    </message>
    <message>
        <source>The logo (LOGO)</source>
        <translation>Das Logo (LOGO)</translation>
    </message>
    <message>
        <source>The sound (SOUND)</source>
        <translation>Der Ton (SOUND)</translation>
    </message>
    <message>
        <source>The key (KEY)</source>
        <translation>Der Schlüssel (KEY)</translation>
    </message>
    <message>
        <source>Web page</source>
        <translation>Webseite</translation>
    </message>
    <message>
        <source>Instant messaging</source>
        <translation>Sofortnachrichten</translation>
    </message>
    <message>
        <source>Time zone</source>
        <translation>Zeitzone</translation>
    </message>
    <message>
        <source>the birthday &quot;%1&quot; has no year; the birthdate was left empty and the birthday put in Notes.</source>
        <translation>der Geburtstag „%1“ hat kein Jahr; das Geburtsdatum blieb leer und der Geburtstag kam in die Notizen.</translation>
    </message>
    <message>
        <source>the birthday &quot;%1&quot; is not a date; the birthdate was left empty and the birthday put in Notes.</source>
        <translation>der Geburtstag „%1“ ist kein Datum; das Geburtsdatum blieb leer und der Geburtstag kam in die Notizen.</translation>
    </message>
    <message>
        <source>Work address</source>
        <translation>Adresse geschäftlich</translation>
    </message>
    <message>
        <source>Home address</source>
        <translation>Adresse privat</translation>
    </message>
    <message>
        <source>Also in the imported card:</source>
        <translation>Außerdem in der importierten Karte:</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot; has no field of its own; it was put in Notes.</source>
        <translation>%1 „%2“ hat kein eigenes Feld; es kam in die Notizen.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be read: %2.</source>
        <translation>Die Datei „%1“ kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>the card that begins here has no END:VCARD; the file is cut short.</source>
        <translation>der Karte, die hier beginnt, fehlt END:VCARD; die Datei ist abgeschnitten.</translation>
    </message>
    <message>
        <source>the card that begins here has no END:VCARD before the next card on line %1.</source>
        <translation>der Karte, die hier beginnt, fehlt END:VCARD vor der nächsten Karte in Zeile %1.</translation>
    </message>
</context>
<context>
    <name>ValueConversion</name>
    <message>
        <source>&apos;%1&apos; is not a date.</source>
        <translation>„%1“ ist kein Datum.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a time of day.</source>
        <translation>„%1“ ist keine Uhrzeit.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a whole number.</source>
        <translation>„%1“ ist keine ganze Zahl.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a number.</source>
        <translation>„%1“ ist keine Zahl.</translation>
    </message>
</context>
<context>
    <name>telvarin-cli</name>
    <message>
        <source>%1 is missing.</source>
        <translation>%1 fehlt.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Unerwartetes Argument &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>There is no database in %1 yet: start Telvarin once, or make one with &apos;telvarin-cli create %2&apos;.</source>
        <translation>In %1 gibt es noch keine Datenbank: Starten Sie Telvarin einmal, oder legen Sie eine mit &apos;telvarin-cli create %2&apos; an.</translation>
    </message>
    <message>
        <source>Creates the database NEW from OLD, the database of an earlier version (Access).</source>
        <translation>Legt die Datenbank NEU aus ALT an, der Datenbank einer früheren Version (Access).</translation>
    </message>
    <message>
        <source>The earlier version&apos;s Contacts.mdb; only read.</source>
        <translation>Die Contacts.mdb der früheren Version; wird nur gelesen.</translation>
    </message>
    <message>
        <source>The new database; never overwritten.</source>
        <translation>Die neue Datenbank; wird nie überschrieben.</translation>
    </message>
    <message>
        <source>Creates a new database FILE with the everyday contact types (or demo data).</source>
        <translation>Legt eine neue Datenbank DATEI mit den alltäglichen Kontakttypen an (oder mit Beispieldaten).</translation>
    </message>
    <message>
        <source>Fills it with fictional contacts and calls.</source>
        <translation>Füllt sie mit erfundenen Kontakten und Anrufen.</translation>
    </message>
    <message>
        <source>%1: %2 (error %3)</source>
        <translation>%1: %2 (Fehler %3)</translation>
    </message>
    <message>
        <source>Created %1 with demo data</source>
        <translation>%1 mit Beispieldaten angelegt</translation>
    </message>
    <message>
        <source>Created %1 with the contact types %2 (change them in Edit Contact Types)</source>
        <translation>%1 mit den Kontakttypen %2 angelegt (ändern Sie sie unter „Kontakttypen bearbeiten“)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; exists already; an existing database is never overwritten. Move it away or choose another name.</source>
        <translation>„%1“ gibt es schon; eine vorhandene Datenbank wird nie überschrieben. Verschieben Sie sie oder wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>Converting %1: %2 of %3 rows (%4 %5 of %6)</source>
        <translation>%1 wird umgewandelt: %2 von %3 Zeilen (%4 %5 von %6)</translation>
    </message>
    <message>
        <source>Created %1 from %2 (%3)</source>
        <translation>%1 aus %2 angelegt (%3)</translation>
    </message>
    <message>
        <source>Writes every contact, or one, to a vCard or CSV file.</source>
        <translation>Schreibt alle Kontakte, oder einen, in eine vCard- oder CSV-Datei.</translation>
    </message>
    <message>
        <source>vcf (vCard 3.0) or csv; by default the file&apos;s ending decides.</source>
        <translation>vcf (vCard 3.0) oder csv; ohne Angabe entscheidet die Dateiendung.</translation>
    </message>
    <message>
        <source>Only the contact with this ContactID.</source>
        <translation>Nur den Kontakt mit dieser ContactID.</translation>
    </message>
    <message>
        <source>The file written (replaced when it is complete).</source>
        <translation>Die geschriebene Datei (ersetzt, wenn sie vollständig ist).</translation>
    </message>
    <message>
        <source>--format takes vcf or csv, not &apos;%1&apos;.</source>
        <translation>--format nimmt vcf oder csv, nicht &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>--contact takes a ContactID (a whole number), not &apos;%1&apos;.</source>
        <translation>--contact nimmt eine ContactID (eine ganze Zahl), nicht &apos;%1&apos;.</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n contact(s) from %1 to %2.</source>
        <translation>
            <numerusform>%n Kontakt aus %1 nach %2 exportiert.</numerusform>
            <numerusform>%n Kontakte aus %1 nach %2 exportiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>Imports the contacts of a vCard, CSV or Access file, all of them or none.</source>
        <translation>Importiert die Kontakte einer vCard-, CSV- oder Access-Datei, alle oder keinen.</translation>
    </message>
    <message>
        <source>Contacts already in the database (same name, and the same e-mail address or a phone number): skip (the default) or add.</source>
        <translation>Kontakte, die schon in der Datenbank sind (derselbe Name und dieselbe E-Mail-Adresse oder Telefonnummer): skip (überspringen, die Vorgabe) oder add (hinzufügen).</translation>
    </message>
    <message>
        <source>The table of an Access database to import (needed when it has several).</source>
        <translation>Die zu importierende Tabelle einer Access-Datenbank (nötig, wenn sie mehrere hat).</translation>
    </message>
    <message>
        <source>.vcf/.vcard, .csv/.tsv/.txt (columns matched by their headers), .mdb/.accdb</source>
        <translation>.vcf/.vcard, .csv/.tsv/.txt (Spalten nach ihren Überschriften zugeordnet), .mdb/.accdb</translation>
    </message>
    <message>
        <source>--duplicates takes skip or add, not &apos;%1&apos;.</source>
        <translation>--duplicates nimmt skip oder add, nicht &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>telvarin-cli: there is no file &apos;%1&apos;.</source>
        <translation>telvarin-cli: Es gibt keine Datei &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>telvarin-cli: cannot import &apos;%1&apos;: it imports vCard files (.vcf), CSV or tab-separated files (.csv, .tsv, .txt) and tables of Access databases (.mdb, .accdb).</source>
        <translation>telvarin-cli: &apos;%1&apos; kann nicht importiert werden: Es werden vCard-Dateien (.vcf), CSV- oder tabulatorgetrennte Dateien (.csv, .tsv, .txt) und Tabellen von Access-Datenbanken (.mdb, .accdb) importiert.</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n contact(s) into %1;</source>
        <translation>
            <numerusform>%n Kontakt in %1 importiert;</numerusform>
            <numerusform>%n Kontakte in %1 importiert;</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n duplicate(s) skipped,</source>
        <translation>
            <numerusform>%n Doppelter übersprungen,</numerusform>
            <numerusform>%n Doppelte übersprungen,</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n warning(s).</source>
        <translation>
            <numerusform>%n Warnung.</numerusform>
            <numerusform>%n Warnungen.</numerusform>
        </translation>
    </message>
    <message>
        <source>&apos;%1&apos; holds the tables %2: choose one with --table.</source>
        <translation>&apos;%1&apos; enthält die Tabellen %2: Wählen Sie eine mit --table.</translation>
    </message>
    <message>
        <source>Lists the contacts on standard output.</source>
        <translation>Listet die Kontakte auf der Standardausgabe auf.</translation>
    </message>
    <message>
        <source>A JSON array with every field of each contact (one contact a line) instead of tab-separated columns under a header.</source>
        <translation>Ein JSON-Array mit allen Feldern jedes Kontakts (ein Kontakt je Zeile) statt tabulatorgetrennter Spalten unter einer Kopfzeile.</translation>
    </message>
    <message>
        <source>Usage: telvarin-cli [options]</source>
        <translation>Aufruf: telvarin-cli [Optionen]</translation>
    </message>
    <message>
        <source>Usage: telvarin-cli [--database FILE] %1 [options]</source>
        <translation>Aufruf: telvarin-cli [--database DATEI] %1 [Optionen]</translation>
    </message>
    <message>
        <source>Commands:</source>
        <translation>Befehle:</translation>
    </message>
    <message>
        <source>
&apos;telvarin-cli &lt;command&gt; --help&apos; describes a command.
</source>
        <translation>
&apos;telvarin-cli &lt;Befehl&gt; --help&apos; beschreibt einen Befehl.
</translation>
    </message>
    <message>
        <source>Try &apos;%1&apos; for more information.</source>
        <translation>Mehr dazu mit &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Works on FILE instead of the database Telvarin would open.</source>
        <translation>Arbeitet mit DATEI statt mit der Datenbank, die Telvarin öffnen würde.</translation>
    </message>
    <message>
        <source>Telvarin&apos;s contacts from the command line, on the database Telvarin would open.</source>
        <translation>Die Kontakte von Telvarin auf der Kommandozeile, in der Datenbank, die Telvarin öffnen würde.</translation>
    </message>
    <message>
        <source>What to do (below).</source>
        <translation>Was zu tun ist (siehe unten).</translation>
    </message>
    <message>
        <source>No command given.</source>
        <translation>Kein Befehl angegeben.</translation>
    </message>
    <message>
        <source>Unknown command &apos;%1&apos;.</source>
        <translation>Unbekannter Befehl &apos;%1&apos;.</translation>
    </message>
</context>
<context>
    <name>telvarin-createdb</name>
    <message>
        <source>%1 is a database of an earlier version (a Jet or ACE file), which --copy-from cannot read. Convert it first, then copy the result up:</source>
        <translation>%1 ist eine Datenbank einer früheren Version (eine Jet- oder ACE-Datei), die --copy-from nicht lesen kann. Wandeln Sie sie zuerst um und kopieren Sie dann das Ergebnis hoch:</translation>
    </message>
    <message>
        <source>the rows of %1</source>
        <translation>den Zeilen von %1</translation>
    </message>
    <message>
        <source>demo data</source>
        <translation>Beispieldaten</translation>
    </message>
    <message>
        <source>the contact types %1</source>
        <translation>den Kontakttypen %1</translation>
    </message>
    <message>
        <source>Created the Telvarin schema on %1 with %2</source>
        <translation>Das Telvarin-Schema auf %1 angelegt, mit %2</translation>
    </message>
    <message>
        <source>Creates a new Telvarin database.</source>
        <translation>Legt eine neue Telvarin-Datenbank an.</translation>
    </message>
    <message>
        <source>Fills it with fictional contacts and calls.</source>
        <translation>Füllt sie mit erfundenen Kontakten und Anrufen.</translation>
    </message>
    <message>
        <source>Converts OLD, the database of an earlier version.</source>
        <translation>Wandelt ALT um, die Datenbank einer früheren Version.</translation>
    </message>
    <message>
        <source>Creates the schema on an empty server database.</source>
        <translation>Legt das Schema in einer leeren Serverdatenbank an.</translation>
    </message>
    <message>
        <source>With --server: copies the rows of this database up.</source>
        <translation>Mit --server: kopiert die Zeilen dieser Datenbank hoch.</translation>
    </message>
    <message>
        <source>The new Contacts.mdb; never overwritten.</source>
        <translation>Die neue Contacts.mdb; wird nie überschrieben.</translation>
    </message>
    <message>
        <source>With --server: brings a database made by an earlier version up to date.</source>
        <translation>Mit --server: bringt eine Datenbank einer früheren Version auf den neuesten Stand.</translation>
    </message>
</context>
</TS>
