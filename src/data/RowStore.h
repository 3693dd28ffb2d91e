#pragma once

#include "Recordset.h"
#include "ValueConversion.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <string>
#include <vector>

class RowCursor;

// The rows of a record set and its clones. A row is a run of bytes: the table's rowid (8 bytes,
// when the rows can be written back), then per column a varint (length << 3 | storage class)
// followed by the value's bytes as the store gives them as text. A QVariant per cell would take
// several times the room of the text itself; values are converted only when read.
//
// Rows are packed one after another into large blocks, with one pointer per row: no heap block
// and no buffer header per row. A replaced row gets new room at the end and its old bytes are
// reclaimed when enough of them have piled up.
//
// A key index (rows sorted by an integer column) answers "column = integer" without a scan. It is
// built the first time such a find is made on the column and kept up to date by append, replace
// and remove from then on.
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

    int append(const QByteArray& row);
    // The cursor's current row, read in a step of a load and encoded straight into the store: no
    // listener is told (nothing shows it yet).
    void appendRead(const RowCursor& cursor, int firstColumn, bool withRowid);
    void replace(int index, const QByteArray& row);
    void remove(int index);
    // Takes the rows of a load; the byte arrays are released as they are packed.
    void setRows(std::vector<QByteArray> rows);
    // Takes the rows another store packed (a load reads into a store of its own, appendRead),
    // leaving that one empty.
    void takeRows(RowStore& from);
    // Bytes held by the rows (blocks, the row list and key indexes), for the benchmarks.
    qint64 memoryUsage() const;

    // The first row at or after `from` whose column holds `key` as an integer, or -1 when none does.
    // NotIndexed when the column holds something else than integers and nulls (the caller scans).
    static constexpr int NotIndexed = -2;
    int findInteger(int column, qint64 key, int from) const;

private:
    struct KeyEntry {
        qint64 key;
        int row;
        bool operator<(const KeyEntry& other) const { return key < other.key || (key == other.key && row < other.row); }
    };
    struct KeyIndex {
        int column = -1;
        bool usable = true;
        std::vector<KeyEntry> entries;  // sorted by key, then row
    };

    const char* place(const char* data, size_t size);
    size_t rowSize(const char* row) const;
    void compactIfWasteful();
    void dropIndexes() const;
    void dropRows();  // every row and block, the indexes with them
    // The row's integer in the column; false for null, and `usable` false for anything but an integer.
    bool integerKey(const char* row, int column, qint64* key, bool* usable) const;
    void indexInsert(KeyIndex& index, const char* row, int position);
    void indexErase(KeyIndex& index, const char* row, int position);

    std::vector<const char*> m_rows;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockFree = 0;  // bytes left at the end of the last block
    char* m_blockEnd = nullptr;
    qint64 m_blockBytes = 0;  // held by all blocks
    qint64 m_deadBytes = 0;   // of replaced and removed rows, still in their blocks
    mutable std::vector<KeyIndex> m_indexes;
    void encodeInto(const RowCursor& cursor, int firstColumn, bool withRowid);  // into m_buffer
    std::string m_buffer;
};
