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
    <name>BoundTextBox</name>
    <message>
        <source>&quot;%1&quot; is not a date.<byte value="xd"/>
Please type the date like this: %2.</source>
        <translation>„%1“ ist kein Datum.<byte value="xd"/>
Bitte geben Sie das Datum so ein: %2.</translation>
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
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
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
</TS>
