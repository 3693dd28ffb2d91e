#pragma once

#include <QStringList>
#include <QVariantList>

// One table of a database read row by row, in the order the database keeps its rows. Values are
// of the kinds the data layer takes: QString, qlonglong, double, bool, QDate, QTime, QDateTime,
// QByteArray, or null.
class TableCursor {
public:
    virtual ~TableCursor() = default;

    virtual QStringList columnNames() const = 0;
    // The next row into `row`, one value per column; false at the end. Throws DataError.
    virtual bool next(QVariantList& row) = 0;
    // Back to the first row.
    virtual void rewind() = 0;
    // How many rows the table says it holds (for progress); -1 when unknown.
    virtual qint64 rowCount() const { return -1; }
    // Columns of the table that could not be read and were left out, one line each naming it.
    virtual QStringList warnings() const { return {}; }
};
