#pragma once

#include <QStringList>
#include <QVariantList>

// Rows of a table in another program's file, read one at a time: a CSV file, a table of a Jet file.
// The mapping window shows columnNames() and the first rows; FieldMapping::records turns the rows
// into contacts. A source belongs to one thread at a time.
class TableSource {
public:
    virtual ~TableSource() = default;

    virtual QStringList columnNames() const = 0;
    // The next row into `row` (one value per column; a missing trailing value is null) and the
    // 1-based line of the file where it begins (a row number for sources without lines).
    // False at the end. Throws FormatError naming the line for a row that cannot be read.
    virtual bool next(QVariantList& row, int& line) = 0;
    // Back to the first row after the header (the preview reads a few rows, the import all).
    virtual void rewind() = 0;
    // What the user should know about how the file was read ("read as Windows-1252").
    virtual QStringList notes() const { return {}; }
    // What of the file could not be taken at all (a column left out), one line each: warnings of
    // the import, not of any one row.
    virtual QStringList warnings() const { return {}; }
    // For progress: how far next() has come and how far it goes, in the source's own units
    // (bytes for a file, rows for a table); 0/0 when unknown.
    virtual qint64 progressDone() const { return 0; }
    virtual qint64 progressTotal() const { return 0; }
};
