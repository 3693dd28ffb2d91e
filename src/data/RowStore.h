#pragma once

#include "Recordset.h"
#include "ValueConversion.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <string>
#include <vector>

class RowCursor;

// The rows of a record set and its clones. A row is one QByteArray: the table's rowid (8 bytes,
// when the rows can be written back), then per column a varint (length << 3 | storage class)
// followed by the value's bytes as the store gives them as text. A QVariant per cell would take
// several times the room of the text itself; values are converted only when read.
class RowStore {
public:
    enum Cell : quint8 { Null = 0, Text = 1, Integer = 2, Real = 3, Blob = 4 };

    struct Column {
        QString name;
        QString originColumn;  // column of the base table it reads, or empty
        ColumnKind kind = ColumnKind::Other;
    };

    struct CellView {
        Cell cell = Null;
        const char* data = nullptr;
        int size = 0;
    };

    // Columns and the base table: set by the record set that reads the rows.
    std::vector<Column> columns;
    QHash<QString, int> positionOf;  // lower-cased name → position
    QString baseTable;               // the table rows are written to; empty when read-only
    bool hasRowid = false;

    RecordsetNotifier notifier;
    std::vector<Recordset*> users;  // the record set and its clones, told when a row goes

    void setColumns(std::vector<Column> newColumns);
    void clear();

    int size() const { return int(m_rows.size()); }
    CellView cell(int row, int column) const;
    qint64 rowid(int row) const;
    // The cell's value with the storage class SQLite gave it: what an optimistic update compares.
    QVariant storedValue(int row, int column) const;
    // The value for the program (QDate/QTime for date and time columns).
    QVariant value(int row, int column) const;
    QString text(int row, int column) const;

    // Encodes the cursor's current row; `firstColumn` is where the visible columns start (after
    // an injected key).
    QByteArray encode(const RowCursor& cursor, int firstColumn, bool withRowid);
    QByteArray encodeEmpty() const;
    // A row from store-ready values (pending values of an unsaved row), for when reading it back fails.
    QByteArray encodeValues(qint64 rowid, const std::vector<QVariant>& values) const;

    void reserve(int rows) { m_rows.reserve(size_t(rows)); }
    void appendLoaded(QByteArray row) { m_rows.push_back(std::move(row)); }
    int append(QByteArray row);
    void replace(int index, QByteArray row);
    void remove(int index);
    void setRows(std::vector<QByteArray> rows);
    // Bytes held by the rows (buffers, their headers and the row list), for the benchmarks.
    qint64 memoryUsage() const;

private:
    std::vector<QByteArray> m_rows;
    std::string m_buffer;
};
