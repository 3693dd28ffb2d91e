/*
 * Adapts a statement to the Postgres backend by keeping its SQL and bound values here and handing
 * both to the backend on every call. execute runs it for a count of changed rows, while the row
 * accessors ask the backend for a cursor at the first step; execute and reset drop that cursor, so
 * the next step queries afresh with the current values.
 */
#include "PostgresStatement.h"

#include "PostgresBackend.h"

PostgresStatement::PostgresStatement(PostgresBackend& backend, const QString& sql) : m_backend(backend), m_sql(sql) {}

void PostgresStatement::bind(int index, const QVariant& value)
{
    // Binding past the end grows the list with invalid QVariants, so binding index 2 first leaves
    // indexes 0 and 1 invalid until they are bound.
    if (index >= m_binds.size())
        m_binds.resize(index + 1);
    m_binds[index] = value;
}

void PostgresStatement::bindNull(int index)
{
    bind(index, QVariant());
}

void PostgresStatement::bindText(int index, QByteArrayView utf8)
{
    bind(index, QString::fromUtf8(utf8));
}

int PostgresStatement::execute()
{
    m_rows.reset();
    // The old cursor is dropped first, so a later step reruns the query rather than reading rows
    // from before this change.
    return m_backend.execute(m_sql, m_binds);
}

void PostgresStatement::reset()
{
    m_rows.reset();
}

qint64 PostgresStatement::lastInsertKey()
{
    // The value the session's last insert took from a sequence: the new row's key.
    std::unique_ptr<RowCursor> key = m_backend.query(QStringLiteral("SELECT lastval()"));
    // No row gives 0.
    return key->next() ? key->integer(0) : 0;
}

RowCursor& PostgresStatement::rows() const
{
    if (!m_rows)
        m_rows = m_backend.query(m_sql, m_binds);
    return *m_rows;
}

bool PostgresStatement::next()
{
    return rows().next();
}

int PostgresStatement::columnCount() const
{
    return rows().columnCount();
}

RowCursor::ColumnInfo PostgresStatement::columnInfo(int column) const
{
    return rows().columnInfo(column);
}
