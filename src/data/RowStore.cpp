/*
 * Keeps a record set's rows as packed byte records: an optional 8-byte rowid, then for each column
 * a varint header holding the size shifted left three bits with the cell kind in the low three
 * bits, followed by that many bytes. Records are copied into large blocks and referenced by
 * pointer. Replacing or removing a row leaves its old bytes behind as counted waste, which
 * compaction later reclaims. Integer key indexes are built lazily by findInteger, kept current by
 * append, appendRead, replace and remove, and dropped whenever the rows are exchanged wholesale.
 */
#include "RowStore.h"

#include "RowCursor.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Writes seven bits per byte, lowest first, with the high bit marking that more bytes follow. For
// example, 300 becomes 0xAC 0x02.
void putVarint(std::string& out, quint64 value)
{
    while (value >= 0x80) {
        out.push_back(char((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(char(value));
}

// Reads the varint and advances p past it, which lets callers walk a record header by header.
quint64 getVarint(const char*& p)
{
    quint64 value = 0;
    int shift = 0;
    for (;;) {
        const auto byte = quint8(*p++);
        value |= quint64(byte & 0x7f) << shift;
        if (byte < 0x80)
            return value;
        shift += 7;
    }
}

void putCell(std::string& out, RowStore::Cell cell, const char* data, int size)
{
    // A cell of up to 15 bytes has a one-byte header (15 << 3 is 120). A 16-byte cell reaches 128
    // and needs two bytes.
    putVarint(out, (quint64(size) << 3) | cell);
    if (size > 0)
        out.append(data, size_t(size));
}

void putRowid(std::string& out, qint64 rowid)
{
    // The rowid is copied in native byte order with memcpy because records start at arbitrary byte
    // offsets inside a block.
    char bytes[sizeof rowid];
    std::memcpy(bytes, &rowid, sizeof rowid);
    out.append(bytes, sizeof rowid);
}

}  // namespace

void RowStore::setColumns(std::vector<Column> newColumns)
{
    columns = std::move(newColumns);
    positionOf.clear();
    for (int i = 0; i < int(columns.size()); ++i) {
        const QString key = columns[size_t(i)].name.toLower();
        if (!positionOf.contains(key))  // the first of two equal names wins, as by-name access expects
            positionOf.insert(key, i);
    }
}

// Releases all row memory but keeps the columns. Indexes are dropped too, since they refer to row
// positions that no longer exist.
void RowStore::dropRows()
{
    m_rows.clear();
    m_blocks.clear();
    m_blockFree = 0;
    m_blockEnd = nullptr;
    m_blockBytes = 0;
    m_deadBytes = 0;
    dropIndexes();
}

// Besides dropping rows, this frees the pointer vector's capacity and forgets the schema, leaving
// the store as if it were new.
void RowStore::clear()
{
    dropRows();
    m_rows.shrink_to_fit();
    columns.clear();
    positionOf.clear();
    baseTable.clear();
    hasRowid = false;
}

// Skips the rowid, then walks headers from column 0 to the wanted one, so the cost grows with the
// column's position. column must be below the column count, because the walk has no other stop.
RowStore::CellView RowStore::cell(int row, int column) const
{
    const char* p = m_rows[size_t(row)] + (hasRowid ? sizeof(qint64) : 0);
    for (int i = 0;; ++i) {
        const quint64 header = getVarint(p);
        const int size = int(header >> 3);
        if (i == column)
            return CellView{Cell(header & 7), p, size};
        p += size;
    }
}

qint64 RowStore::rowid(int row) const
{
    if (!hasRowid)
        return 0;
    qint64 id;
    // memcpy rather than a cast, because the record may not be aligned.
    std::memcpy(&id, m_rows[size_t(row)], sizeof id);
    return id;
}

QVariant RowStore::storedValue(int row, int column) const
{
    const CellView view = cell(row, column);
    switch (view.cell) {
        case Null:
            return QVariant();
        case Integer:
            // Integer and real cells hold decimal text, so they are parsed here. Only blobs are
            // copied out as bytes.
            return QByteArray::fromRawData(view.data, view.size).toLongLong();
        case Real:
            return QByteArray::fromRawData(view.data, view.size).toDouble();
        case Blob:
            return QByteArray(view.data, view.size);
        case Text:
            break;
    }
    return QString::fromUtf8(view.data, view.size);
}

QVariant RowStore::value(int row, int column) const
{
    const CellView view = cell(row, column);
    if (view.cell != Text)
        return storedValue(row, column);
    const ColumnKind kind = columns[size_t(column)].kind;
    const QString text = QString::fromUtf8(view.data, view.size);
    // Only text cells of Date or Time columns are converted; any other kind is returned as the
    // stored value.
    return (kind == ColumnKind::Date || kind == ColumnKind::Time) ? FromStoreText(kind, text) : QVariant(text);
}

QString RowStore::text(int row, int column) const
{
    const CellView view = cell(row, column);
    if (view.cell == Null)
        return QString();
    if (view.cell == Blob)
        return QString::fromLatin1(QByteArray(view.data, view.size).toHex());
    return QString::fromUtf8(view.data, view.size);
}

void RowStore::encodeInto(const RowCursor& cursor, int firstColumn, bool withRowid)
{
    struct Reading {
        const RowCursor& cursor;
        // The guard pairs beginRow with endRow even if reading a cell throws, so a cursor that
        // locks per row is always released.
        explicit Reading(const RowCursor& c) : cursor(c) { cursor.beginRow(); }
        ~Reading() { cursor.endRow(); }
    } reading(cursor);
    // The member buffer is reused from row to row to avoid an allocation per row. Its contents are
    // valid only until the next encode.
    m_buffer.clear();
    if (withRowid)
        putRowid(m_buffer, cursor.integer(0));
    // The cell count comes from the store's columns, so setColumns must run before any row is
    // encoded.
    const int count = int(columns.size());
    for (int i = 0; i < count; ++i) {
        const int column = firstColumn + i;
        RowCursor::CellType type = RowCursor::CellType::Null;
        const QByteArrayView bytes = cursor.cell(column, &type);
        Cell cell = Text;
        switch (type) {
            case RowCursor::CellType::Null:
                // A null is written as a header alone with size 0, so it occupies one byte.
                putCell(m_buffer, Null, nullptr, 0);
                continue;
            case RowCursor::CellType::Integer:
                cell = Integer;
                break;
            case RowCursor::CellType::Real:
                cell = Real;
                break;
            case RowCursor::CellType::Blob:
                cell = Blob;
                break;
            case RowCursor::CellType::Text:
                break;
        }
        putCell(m_buffer, cell, bytes.data(), int(bytes.size()));
    }
}

QByteArray RowStore::encode(const RowCursor& cursor, int firstColumn, bool withRowid)
{
    encodeInto(cursor, firstColumn, withRowid);
    // A copy is returned, so the result outlives the reused buffer.
    return QByteArray(m_buffer.data(), qsizetype(m_buffer.size()));
}

QByteArray RowStore::encodeEmpty() const
{
    std::string out;
    // The empty row carries rowid 0 and a null in every column.
    if (hasRowid)
        putRowid(out, 0);
    for (size_t i = 0; i < columns.size(); ++i)
        putCell(out, Null, nullptr, 0);
    return QByteArray(out.data(), qsizetype(out.size()));
}

QByteArray RowStore::encodeValues(qint64 rowid, const std::vector<QVariant>& values) const
{
    std::string out;
    if (hasRowid)
        putRowid(out, rowid);
    for (const QVariant& value : values) {
        if (!value.isValid() || value.isNull()) {
            putCell(out, Null, nullptr, 0);
            continue;
        }
        Cell cell = Text;
        QByteArray bytes;
        switch (value.typeId()) {
            case QMetaType::LongLong:
            case QMetaType::Int:
                cell = Integer;
                bytes = QByteArray::number(value.toLongLong());
                break;
            case QMetaType::Double:
                cell = Real;
                // Seventeen significant digits read back to the same double; for example, 0.1 is
                // written as "0.10000000000000001".
                bytes = QByteArray::number(value.toDouble(), 'g', 17);
                break;
            case QMetaType::QByteArray:
                cell = Blob;
                bytes = value.toByteArray();
                break;
            default:
                // Every other type, strings and dates among them, is stored as its text in UTF-8.
                bytes = value.toString().toUtf8();
        }
        putCell(out, cell, bytes.constData(), int(bytes.size()));
    }
    return QByteArray(out.data(), qsizetype(out.size()));
}

size_t RowStore::rowSize(const char* row) const
{
    // Finds a record's length by skipping every column's header and bytes; nothing stores the
    // length itself.
    const char* p = row + (hasRowid ? sizeof(qint64) : 0);
    for (size_t i = 0; i < columns.size(); ++i) {
        const quint64 header = getVarint(p);
        p += header >> 3;
    }
    return size_t(p - row);
}

// Room for one row at the end of the last block, or in a new block. Blocks grow with the store, so
// a record set of a few rows holds a few kilobytes and a large one few blocks.
const char* RowStore::place(const char* data, size_t size)
{
    if (size > m_blockFree) {
        constexpr size_t smallest = 4096;
        constexpr size_t largest = size_t(4) << 20;
        // New blocks are a quarter of everything held so far, between 4 KiB and 4 MiB, or the
        // row's size if it is larger. For example, an empty store gets 4096 bytes, one holding 64
        // KiB gets 16 KiB, and one holding 40 MiB gets 4 MiB.
        const size_t grown = std::clamp(size_t(m_blockBytes / 4), smallest, largest);
        const size_t blockSize = std::max(grown, size);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
        // The unused tail of the previous block is abandoned. It still counts in m_blockBytes but
        // not as dead bytes.
        m_blockEnd = m_blocks.back().get();
        m_blockFree = blockSize;
        m_blockBytes += qint64(blockSize);
    }
    char* row = m_blockEnd;
    if (size > 0)
        std::memcpy(row, data, size);
    m_blockEnd += size;
    m_blockFree -= size;
    return row;
}

// Packs the live rows into one block once the bytes of replaced and removed rows outweigh half of
// what is held: a long session of edits keeps its memory bounded.
void RowStore::compactIfWasteful()
{
    // Both conditions are required: at least 1 MiB of waste, and waste of at least half of all
    // block bytes. For example, 3 MiB held with 1.5 MiB dead compacts, while 3 MiB held with 1 MiB
    // dead does not.
    if (m_deadBytes < (qint64(1) << 20) || m_deadBytes * 2 < m_blockBytes)
        return;
    size_t total = 0;
    for (const char* row : m_rows)
        total += rowSize(row);
    // Sized to the live bytes exactly, and at least 1 byte so an empty store still gets a block.
    auto block = std::make_unique_for_overwrite<char[]>(std::max<size_t>(total, 1));
    char* out = block.get();
    for (const char*& row : m_rows) {
        const size_t size = rowSize(row);
        std::memcpy(out, row, size);
        // Row pointers move into the new block. Indexes keep row positions rather than pointers,
        // so they stay valid, but earlier CellView data pointers do not.
        row = out;
        out += size;
    }
    m_blocks.clear();
    m_blocks.push_back(std::move(block));
    m_blockEnd = out;
    // The block is full, so the next place call starts a fresh block.
    m_blockFree = 0;
    m_blockBytes = qint64(std::max<size_t>(total, 1));
    m_deadBytes = 0;
}

int RowStore::append(const QByteArray& row)
{
    const int index = size();
    // The signal is sent before the row exists and the index passed is the new row's position, as
    // insertion listeners expect.
    emit notifier.rowAboutToBeInserted(index);
    m_rows.push_back(place(row.constData(), size_t(row.size())));
    for (KeyIndex& keys : m_indexes)
        indexInsert(keys, m_rows.back(), index);
    emit notifier.rowInserted(index);
    return index;
}

// Adds a row without emitting signals; it is meant for bulk reading, where the caller announces
// the whole reset afterwards.
void RowStore::appendRead(const RowCursor& cursor, int firstColumn, bool withRowid)
{
    encodeInto(cursor, firstColumn, withRowid);
    const int index = size();
    m_rows.push_back(place(m_buffer.data(), m_buffer.size()));
    for (KeyIndex& keys : m_indexes)
        indexInsert(keys, m_rows.back(), index);
}

void RowStore::replace(int index, const QByteArray& row)
{
    const char* old = m_rows[size_t(index)];
    // Old index entries must be erased while the old bytes can still be read for their keys.
    for (KeyIndex& keys : m_indexes)
        indexErase(keys, old, index);
    m_deadBytes += qint64(rowSize(old));
    m_rows[size_t(index)] = place(row.constData(), size_t(row.size()));
    for (KeyIndex& keys : m_indexes)
        indexInsert(keys, m_rows[size_t(index)], index);
    // Compaction runs only after the new copy is placed, so the new row is included in the packed
    // block.
    compactIfWasteful();
    emit notifier.rowChanged(index);
}

void RowStore::remove(int index)
{
    emit notifier.rowAboutToBeRemoved(index);
    const char* old = m_rows[size_t(index)];
    for (KeyIndex& keys : m_indexes) {
        indexErase(keys, old, index);
        // Rows after the removed one move down by one position. Because each moves by the same
        // amount, the order of the entries is preserved.
        for (KeyEntry& entry : keys.entries)
            if (entry.row > index)
                --entry.row;
    }
    m_deadBytes += qint64(rowSize(old));
    m_rows.erase(m_rows.begin() + index);
    compactIfWasteful();
    // Copy: a record set told of the removal never unregisters itself, but be safe anyway.
    const std::vector<Recordset*> told = users;
    // Record sets sharing the store adjust their positions before views hear of the removal.
    for (Recordset* user : told)
        user->rowRemovedFromStore(index);
    emit notifier.rowRemoved(index);
}

void RowStore::setRows(std::vector<QByteArray> rows)
{
    dropRows();
    size_t total = 0;
    for (const QByteArray& row : rows)
        total += size_t(row.size());
    if (total > 0) {
        // A single block sized to the total, so every place call below fits without allocating
        // again.
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(total));
        m_blockEnd = m_blocks.back().get();
        m_blockFree = total;
        m_blockBytes = qint64(total);
    }
    m_rows.reserve(rows.size());
    for (QByteArray& row : rows) {
        m_rows.push_back(place(row.constData(), size_t(row.size())));
        // Each source row is released as soon as it is copied, which keeps peak memory near one
        // copy of the data.
        row = QByteArray();
    }
    rows = {};
#if defined(__GLIBC__)
    // The rows as read were many small blocks; freed, they sit below the packed rows in the heap,
    // where the allocator keeps them unless asked to give the pages back.
    if (total > (size_t(8) << 20))
        malloc_trim(0);
#endif
}

void RowStore::takeRows(RowStore& from)
{
    // Indexes of the old rows are dropped because they describe rows that are being replaced.
    // Columns are not taken, so the caller sets them.
    dropIndexes();
    m_rows = std::move(from.m_rows);
    m_blocks = std::move(from.m_blocks);
    m_blockFree = from.m_blockFree;
    m_blockEnd = from.m_blockEnd;
    m_blockBytes = from.m_blockBytes;
    m_deadBytes = from.m_deadBytes;
    // Moving the unique_ptr blocks keeps every row pointer valid. The source is then reset so it
    // no longer refers to the moved blocks.
    from.dropRows();
}

qint64 RowStore::memoryUsage() const
{
    // Counts whole blocks, including dead bytes and unused tails, plus the pointer vector and
    // index capacity. The encode buffer and columns are not counted.
    qint64 bytes = m_blockBytes + qint64(m_rows.capacity() * sizeof(const char*));
    for (const KeyIndex& keys : m_indexes)
        bytes += qint64(keys.entries.capacity() * sizeof(KeyEntry));
    return bytes;
}

void RowStore::dropIndexes() const
{
    // m_indexes is modified by const methods such as findInteger, which builds indexes lazily.
    m_indexes.clear();
}

bool RowStore::integerKey(const char* row, int column, qint64* key, bool* usable) const
{
    const char* p = row + (hasRowid ? sizeof(qint64) : 0);
    for (int i = 0;; ++i) {
        const quint64 header = getVarint(p);
        const int size = int(header >> 3);
        if (i == column) {
            const Cell kind = Cell(header & 7);
            // A null key leaves the row out of the index without spoiling it.
            if (kind == Null)
                return false;
            bool ok = false;
            if (kind == Integer)
                *key = QByteArray::fromRawData(p, size).toLongLong(&ok);
            // A real, text or blob cell, or digits that do not parse, marks the whole index
            // unusable. For example, a column holding 17 in one row and 17.0 in another cannot be
            // indexed.
            if (!ok)
                *usable = false;
            return ok;
        }
        p += size;
    }
}

void RowStore::indexInsert(KeyIndex& index, const char* row, int position)
{
    if (!index.usable)
        return;
    qint64 key = 0;
    if (!integerKey(row, index.column, &key, &index.usable)) {
        // Once unusable, the index frees its entries and stays unusable until indexes are dropped,
        // and find then falls back to scanning.
        if (!index.usable)
            index.entries = {};
        return;
    }
    const KeyEntry entry{key, position};
    // upper_bound places the new entry after any equal ones, so the entries stay sorted.
    index.entries.insert(std::upper_bound(index.entries.begin(), index.entries.end(), entry), entry);
}

void RowStore::indexErase(KeyIndex& index, const char* row, int position)
{
    if (!index.usable)
        return;
    qint64 key = 0;
    bool usable = true;
    if (!integerKey(row, index.column, &key, &usable))
        return;
    const KeyEntry entry{key, position};
    const auto it = std::lower_bound(index.entries.begin(), index.entries.end(), entry);
    // Only the exact key and position pair is erased. A row left out of the index because of a
    // null finds nothing here.
    if (it != index.entries.end() && it->key == key && it->row == position)
        index.entries.erase(it);
}

int RowStore::findInteger(int column, qint64 key, int from) const
{
    auto found = std::find_if(m_indexes.begin(), m_indexes.end(),
                              [column](const KeyIndex& index) { return index.column == column; });
    // The first lookup on a column builds its index from every row. Building stops at the first
    // row that makes the index unusable.
    if (found == m_indexes.end()) {
        KeyIndex index;
        index.column = column;
        index.entries.reserve(m_rows.size());
        for (int row = 0; row < size() && index.usable; ++row) {
            qint64 value = 0;
            if (integerKey(m_rows[size_t(row)], column, &value, &index.usable))
                index.entries.push_back(KeyEntry{value, row});
        }
        if (index.usable)
            std::sort(index.entries.begin(), index.entries.end());
        else
            index.entries = {};
        m_indexes.push_back(std::move(index));
        found = m_indexes.end() - 1;
    }
    if (!found->usable)
        return NotIndexed;
    // The search pair carries the start row, so entries ordered before (key, from) are skipped. If
    // the key found there differs, no row at or after from holds it, and the result is -1.
    const auto it = std::lower_bound(found->entries.begin(), found->entries.end(), KeyEntry{key, std::max(from, 0)});
    return it != found->entries.end() && it->key == key ? it->row : -1;
}
