#pragma once

#include "ContactRecord.h"
#include "FieldMapping.h"
#include "ImportSummary.h"
#include "Progress.h"
#include "TableSource.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <memory>

class Connection;
class VCardReader;

// Stores contacts read from a file into an open database: all of them or none, in one transaction
// committed at the end.
//  - A contact already in the database is skipped unless importDuplicates is set: one with the
//    same first and last name (letter case and surrounding blanks ignored) and the same e-mail
//    address or one equal phone number (compared by its digits), or one whose every compared field
//    (every field the file can fill; see setComparedFields) is equal, whatever it holds. Only the
//    contacts there before the import count: two equal contacts of one file are both stored, so an
//    export imported into an empty database gives back every contact.
//  - The contact type is found by name, letter case ignored, and created when none has that name.
//  - A card or row with nothing Telvarin keeps is left out with a warning.
//  - Cancel (the progress callback returning false, or cancel()) and any failure roll back: nothing
//    of the file is stored.
//  - Fast on the SQLite file: one prepared INSERT through the C API, the existing contacts read
//    once into a hash for the duplicate check, no query per contact.
//
// Thread rules: an importer works on the Connection it is given and on the thread that opened that
// connection, like the connection itself. A window that imports on a worker thread opens a
// Connection of its own there (Access1::OpenConnection) and runs the whole import on it; the other
// connections see the contacts once the transaction commits. To stay on the window's thread instead,
// call begin(), then add() for a batch of records per event-loop turn, then finish() or cancel().
class ContactImporter {
public:
    explicit ContactImporter(Connection& connection);
    ~ContactImporter();  // rolls back an import begun and neither finished nor cancelled
    ContactImporter(const ContactImporter&) = delete;
    ContactImporter& operator=(const ContactImporter&) = delete;

    void setImportDuplicates(bool importDuplicates) { m_importDuplicates = importDuplicates; }
    // The fields (of ContactFields::all()) whose equality makes a duplicate; empty: all of them.
    // A table import compares the fields its mapping fills.
    void setComparedFields(const QStringList& fields) { m_comparedFields = fields; }
    bool importDuplicates() const { return m_importDuplicates; }
    // A trial: everything is read and checked, duplicates counted, nothing stored (finish() rolls
    // back and tells what an import would do).
    void setDryRun(bool dryRun) { m_dryRun = dryRun; }

    // Step by step. begin() opens the transaction and reads what the duplicate check and the type
    // lookup need, once; add() stores one contact (false: skipped as a duplicate, or left out with
    // a warning for holding nothing Telvarin keeps, such as a blank row); finish() commits
    // and returns the summary; cancel() rolls back. Throw DataError from the store.
    void begin();
    bool add(const ContactRecord& record);
    ImportSummary finish();
    void cancel();
    bool active() const { return m_active; }

    // Whole imports, each one transaction. `progress` is called every few hundred contacts.
    ImportSummary importRecords(const QList<ContactRecord>& records, const ProgressCallback& progress = {});
    // A vCard file's bytes. With goodCardsOnly, broken cards are left out (each one a warning)
    // instead of ending the import with the FormatError. Progress counts bytes.
    ImportSummary importVCards(const QByteArray& data, bool goodCardsOnly = false,
                               const ProgressCallback& progress = {});
    // The same from a reader (a file read as the import goes). Cancel acts inside long cards too.
    ImportSummary importVCards(VCardReader& reader, bool goodCardsOnly, const ProgressCallback& progress = {});
    // Every row of a table source through a mapping (read from its first row). Progress in the
    // source's units. A mapping that takes no column at all is a FormatError (line 0).
    ImportSummary importTable(TableSource& source, const FieldMapping& mapping, const ProgressCallback& progress = {});

private:
    struct State;
    Connection& m_connection;
    bool m_importDuplicates = false;
    QStringList m_comparedFields;
    bool m_dryRun = false;
    bool m_active = false;
    std::unique_ptr<State> m_state;
};
