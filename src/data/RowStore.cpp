#include "RowStore.h"

#include "RowCursor.h"

#include <cstring>

namespace {

void putVarint(std::string& out, quint64 value)
{
    while (value >= 0x80) {
        out.push_back(char((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(char(value));
}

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
    putVarint(out, (quint64(size) << 3) | cell);
    if (size > 0)
        out.append(data, size_t(size));
}

void putRowid(std::string& out, qint64 rowid)
{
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

void RowStore::clear()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    columns.clear();
    positionOf.clear();
    baseTable.clear();
    hasRowid = false;
}

RowStore::CellView RowStore::cell(int row, int column) const
{
    const QByteArray& bytes = m_rows[size_t(row)];
    const char* p = bytes.constData() + (hasRowid ? sizeof(qint64) : 0);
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
    std::memcpy(&id, m_rows[size_t(row)].constData(), sizeof id);
    return id;
}

QVariant RowStore::storedValue(int row, int column) const
{
    const CellView view = cell(row, column);
    switch (view.cell) {
        case Null:
            return QVariant();
        case Integer:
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

QByteArray RowStore::encode(const RowCursor& cursor, int firstColumn, bool withRowid)
{
    m_buffer.clear();
    if (withRowid)
        putRowid(m_buffer, cursor.integer(0));
    const int count = int(columns.size());
    for (int i = 0; i < count; ++i) {
        const int column = firstColumn + i;
        Cell cell = Text;
        switch (cursor.type(column)) {
            case RowCursor::CellType::Null:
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
        const QByteArrayView bytes = cursor.bytes(column);
        putCell(m_buffer, cell, bytes.data(), int(bytes.size()));
    }
    return QByteArray(m_buffer.data(), qsizetype(m_buffer.size()));
}

QByteArray RowStore::encodeEmpty() const
{
    std::string out;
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
                bytes = QByteArray::number(value.toDouble(), 'g', 17);
                break;
            case QMetaType::QByteArray:
                cell = Blob;
                bytes = value.toByteArray();
                break;
            default:
                bytes = value.toString().toUtf8();
        }
        putCell(out, cell, bytes.constData(), int(bytes.size()));
    }
    return QByteArray(out.data(), qsizetype(out.size()));
}

int RowStore::append(QByteArray row)
{
    const int index = size();
    emit notifier.rowAboutToBeInserted(index);
    m_rows.push_back(std::move(row));
    emit notifier.rowInserted(index);
    return index;
}

void RowStore::replace(int index, QByteArray row)
{
    m_rows[size_t(index)] = std::move(row);
    emit notifier.rowChanged(index);
}

void RowStore::remove(int index)
{
    emit notifier.rowAboutToBeRemoved(index);
    m_rows.erase(m_rows.begin() + index);
    // Copy: a record set told of the removal never unregisters itself, but be safe anyway.
    const std::vector<Recordset*> told = users;
    for (Recordset* user : told)
        user->rowRemovedFromStore(index);
    emit notifier.rowRemoved(index);
}

void RowStore::setRows(std::vector<QByteArray> rows)
{
    m_rows = std::move(rows);
}

qint64 RowStore::memoryUsage() const
{
    // Per row: its slot in the list, the buffer header Qt allocates with the bytes, and the bytes
    // with the allocator's rounding to 16.
    constexpr qint64 header = 16;
    qint64 bytes = qint64(m_rows.capacity() * sizeof(QByteArray));
    for (const QByteArray& row : m_rows)
        bytes += ((header + row.capacity() + 1 + 8 + 15) / 16) * 16;
    return bytes;
}
