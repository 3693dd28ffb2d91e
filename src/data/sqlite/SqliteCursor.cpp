/*
 * Puts a NativeStatement behind the Statement interface, working directly on the raw sqlite3_stmt
 * kept in m_st. Binding takes zero-based indexes and shifts them to SQLite's one-based parameters.
 * Cells come back as byte views over the statement's own memory or over the m_digits and m_real
 * buffers, so a view lasts only until the statement moves on or the next cell of that kind is
 * read.
 */
#include "SqliteCursor.h"

#include <sqlite3.h>
#include <cstdio>

namespace {

// SQLite returns null for names it lacks, such as the origin table of an expression column, and
// that becomes a null QString.
QString columnText(sqlite3_stmt* statement, const char* (*read)(sqlite3_stmt*, int), int column)
{
    const char* text = read(statement, column);
    return text ? QString::fromUtf8(text) : QString();
}

RowCursor::CellType cellTypeOf(int sqliteType)
{
    switch (sqliteType) {
        case SQLITE_NULL:
            return RowCursor::CellType::Null;
        case SQLITE_INTEGER:
            return RowCursor::CellType::Integer;
        case SQLITE_FLOAT:
            return RowCursor::CellType::Real;
        case SQLITE_BLOB:
            return RowCursor::CellType::Blob;
        default:
            // Only SQLITE_TEXT reaches the default.
            return RowCursor::CellType::Text;
    }
}

}  // namespace

// m_st is read from m_statement, which works only because m_statement is declared first and is
// therefore built first.
SqliteCursor::SqliteCursor(SqliteBackend& backend, const QString& sql, const QVariantList& binds)
    : m_statement(backend, sql, binds), m_st(m_statement.get())
{}

void SqliteCursor::bind(int index, const QVariant& value)
{
    BindValue(m_st, index + 1, value);
}

void SqliteCursor::bindNull(int index)
{
    sqlite3_bind_null(m_st, index + 1);
}

void SqliteCursor::bindText(int index, QByteArrayView utf8)
{
    // SQLITE_STATIC makes SQLite use the caller's bytes without copying them, so they must stay
    // alive until the statement has run.
    sqlite3_bind_text(m_st, index + 1, utf8.data(), int(utf8.size()), SQLITE_STATIC);
}

int SqliteCursor::execute()
{
    // Steps past every row so the whole statement runs, then reports the rows it changed.
    while (m_statement.next()) {
    }
    return m_statement.changes();
}

void SqliteCursor::reset()
{
    // Bindings survive the reset, so the statement can run again with only the changed values
    // rebound.
    sqlite3_reset(m_st);
}

qint64 SqliteCursor::lastInsertKey()
{
    // This is the connection's latest inserted rowid, which may come from a statement other than
    // this one.
    return sqlite3_last_insert_rowid(sqlite3_db_handle(m_st));
}

int SqliteCursor::columnCount() const
{
    return sqlite3_column_count(m_st);
}

RowCursor::ColumnInfo SqliteCursor::columnInfo(int column) const
{
    ColumnInfo info;
    info.name = columnText(m_st, sqlite3_column_name, column);
    info.kind = KindOfDeclaredType(columnText(m_st, sqlite3_column_decltype, column));
    info.originTable = columnText(m_st, sqlite3_column_table_name, column);
    info.originColumn = columnText(m_st, sqlite3_column_origin_name, column);
    return info;
}

RowCursor::CellType SqliteCursor::type(int column) const
{
    return cellTypeOf(sqlite3_column_type(m_st, column));
}

QByteArrayView SqliteCursor::bytes(int column) const
{
    CellType cellType;
    // The type is computed but not needed here.
    return cell(column, &cellType);
}

// One call on the statement, the rest on its value: a third of the locking of type() and bytes().
QByteArrayView SqliteCursor::cell(int column, CellType* cellType) const
{
    sqlite3_value* value = sqlite3_column_value(m_st, column);
    *cellType = cellTypeOf(sqlite3_value_type(value));
    switch (*cellType) {
        case CellType::Null:
            return {};
        case CellType::Integer: {
            // Writes the value as decimal text. The 24-byte buffer holds the longest value,
            // -9223372036854775808 (20 characters), plus the terminator; 42 gives "42" with size
            // 2.
            const int size =
                std::snprintf(m_digits, sizeof m_digits, "%lld", static_cast<long long>(sqlite3_value_int64(value)));
            return QByteArrayView(m_digits, size);
        }
        case CellType::Real:
            // 17 digits read back to the very same double: the optimistic update compares it.
            m_real = QByteArray::number(sqlite3_value_double(value), 'g', 17);
            return m_real;
        case CellType::Blob: {
            // A zero-length blob may return a null pointer, and the view is then empty.
            const void* data = sqlite3_value_blob(value);
            return QByteArrayView(static_cast<const char*>(data), sqlite3_value_bytes(value));
        }
        case CellType::Text:
            break;
    }
    // The text is read before its byte count, so the count is the length of the UTF-8 form.
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QByteArrayView(data, sqlite3_value_bytes(value));
}

qint64 SqliteCursor::integer(int column) const
{
    return sqlite3_column_int64(m_st, column);
}

// The connection's own (recursive) lock: each call reading a cell takes it again at a fraction of
// the cost of taking it afresh.
void SqliteCursor::beginRow() const
{
    // Each beginRow must be paired with an endRow on the same thread.
    sqlite3_mutex_enter(sqlite3_db_mutex(sqlite3_db_handle(m_st)));
}

void SqliteCursor::endRow() const
{
    sqlite3_mutex_leave(sqlite3_db_mutex(sqlite3_db_handle(m_st)));
}
