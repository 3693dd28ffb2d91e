#pragma once

#include "ValueConversion.h"

#include <QByteArrayView>
#include <QString>

// The rows of one statement as a backend reads them, one at a time, without a QVariant per cell.
// Record sets encode their rows from it, whatever store is behind the connection.
class RowCursor {
public:
    enum class CellType : quint8 { Null, Integer, Real, Text, Blob };

    struct ColumnInfo {
        QString name;
        ColumnKind kind = ColumnKind::Other;
        QString originTable;   // the table the column reads, empty for an expression
        QString originColumn;  // its name in that table
    };

    virtual ~RowCursor() = default;
    // Steps once: true with a row ready, false when done. Throws DataError.
    virtual bool next() = 0;
    virtual int columnCount() const = 0;
    virtual ColumnInfo columnInfo(int column) const = 0;
    // Of the current row. Integer cells read as decimal digits, real cells as text that reads back to
    // the very same double, text as UTF-8; the bytes stay valid until the next step.
    virtual CellType type(int column) const = 0;
    virtual QByteArrayView bytes(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    // type() and bytes() in one step.
    virtual QByteArrayView cell(int column, CellType* cellType) const
    {
        *cellType = type(column);
        return bytes(column);
    }
    // Around reading every cell of the current row: a store may take its lock once for all of them
    // instead of once a cell.
    virtual void beginRow() const {}
    virtual void endRow() const {}
};
