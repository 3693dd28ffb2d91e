#pragma once

#include "ContactRecord.h"
#include "ImportWarning.h"
#include "TableSource.h"

#include <QList>
#include <QString>
#include <QStringList>

// For each column of a table source, the Telvarin field it goes to (a name of ContactFields::all())
// or none (an empty name). The mapping window shows it and lets the user change every choice.
class FieldMapping {
public:
    FieldMapping() = default;
    explicit FieldMapping(int columnCount);  // every column: none
    // Every column none, the columns known by name: warnings name them, and a column named
    // "ContactType" (Telvarin's own) keeps its whole text where another list of categories gives
    // its first. Prefer it to the column count alone.
    explicit FieldMapping(const QStringList& columnNames);

    // Pre-fills by header name, letter case, blanks and punctuation ignored: Telvarin's own column
    // names, the field captions in use (`captions`: the 28 caption texts by slot as the main window
    // shows them, may be empty), and the headers common address books write ("First Name",
    // "E-mail Address", "Business Phone", "Business Street" …). Each field goes to one column,
    // except that the street lines of one address ("Business Street", "… Street 2", "… Street 3")
    // all go to Address; business address columns win over home ones. A web address book's
    // "Phone N - Value" beside its "Phone N - Type" goes to ContactFields::PhoneByType: the number's
    // field follows the type row by row; "Address 1 - Street/City/…" and "E-mail 1 - Value" go to
    // their fields; a group list gives its last real group.
    static FieldMapping guess(const QStringList& columnNames, const QStringList& captions = {});

    int columnCount() const { return int(m_fields.size()); }
    QString field(int column) const;  // empty: the column is not imported
    // Throws std::invalid_argument for a name that is no field or a column out of range.
    void setField(int column, const QString& field);
    const QStringList& fields() const { return m_fields; }
    // For a column of ContactFields::PhoneByType, the column naming each row's phone type; -1: none
    // (the number then fills the first empty phone field).
    int typeColumn(int column) const;
    void setTypeColumn(int column, int typeColumn);
    // The names of the columns that go to no field (a phone's type column serves its number).
    QStringList unimportedColumns() const;
    // The source's column names, as guess() was given them (named in warnings).
    const QStringList& columnNames() const { return m_columnNames; }
    void setColumnNames(const QStringList& names) { m_columnNames = names; }

    // One row as a contact: several columns of one field join (lines for Address and Notes, a
    // blank otherwise); a list of categories gives its first ("Business;Friends" → Business), a
    // column named ContactType its whole text; dates are read from QDate values or from text (yyyy-MM-dd, yyyyMMdd,
    // with a time or not, d/M/yyyy, d.M.yyyy; day first unless only month first makes sense); a value that is no date
    // leaves the field empty and adds a warning with the line.
    ContactRecord record(const QVariantList& row, int line, ImportWarnings& warnings) const;

    // Every row of `source` from its first, as contacts. Throws FormatError for an unreadable row.
    static QList<ContactRecord> records(TableSource& source, const FieldMapping& mapping, ImportWarnings& warnings);

private:
    static void placePhones(ContactRecord& record, const QList<std::pair<QString, QString>>& phones,
                            ImportWarnings& warnings);

    QStringList m_fields;
    QStringList m_columnNames;
    QList<int> m_typeColumns;
};
